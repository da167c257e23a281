#pragma once
// IdentityProvider: where a cloud identity (user id, e-mail, name, identity token) comes from.
// The account service only exchanges an identity it is given; the sign-in screens ask a provider
// for one. This platform has no system sign-in that gives such an identity, so its provider reports itself
// unavailable and the screens offer a local account instead.
//
// Thread-safety: main thread; the completion runs on the main thread.

#include "accounts/AuthService.h"

#include <functional>
#include <string>

namespace vorstel {

enum class IdentityProviderError {
    unavailable,  // no system sign-in on this platform
    cancelled,    // the person closed the sign-in
    failed,
};

std::string description(IdentityProviderError error);

class IdentityProvider {
public:
    using Completion = std::function<void(Result<AuthService::CloudIdentity, IdentityProviderError>)>;

    virtual ~IdentityProvider() = default;
    virtual bool isAvailable() const = 0;
    // Asks the person to sign in, with their full name and e-mail requested.
    virtual void requestIdentity(Completion completion) = 0;
};

class UnavailableIdentityProvider final : public IdentityProvider {
public:
    explicit UnavailableIdentityProvider(MainQueue& mainQueue) : mainQueue_(mainQueue) {}
    bool isAvailable() const override { return false; }
    // Completes with `unavailable`, on a later turn of the main queue.
    void requestIdentity(Completion completion) override;

private:
    MainQueue& mainQueue_;
};

}  // namespace vorstel
