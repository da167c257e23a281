/*
 * Gives each sign-in error its text, and answers a request for an identity with a failure, since
 * this provider has none to give.
 */
#include "accounts/IdentityProvider.h"

#include <utility>

namespace vorstel {

std::string description(IdentityProviderError error) {
    switch (error) {
        case IdentityProviderError::unavailable: return "Sign in with Apple is not available on this computer.";
        case IdentityProviderError::cancelled: return "Sign in was cancelled.";
        case IdentityProviderError::failed: return "Sign in with Apple did not complete.";
    }
    // Reached only by a value the switch has no case for.
    return {};
}

void UnavailableIdentityProvider::requestIdentity(Completion completion) {
    mainQueue_.post(
        [completion = std::move(completion)] { completion(makeFailure(IdentityProviderError::unavailable)); });
}

}  // namespace vorstel
