/*
 * Both coroutines finish with nothing, ignoring their arguments and never calling onPartial, so a
 * caller handles this back end like one that failed to answer.
 */
#include "llm/LocalModelBackend.h"

namespace vorstel {

Task<std::optional<std::string>> UnavailableModelBackend::respond(std::string, std::string, std::stop_token) {
    co_return std::nullopt;
}

Task<std::optional<std::string>> UnavailableModelBackend::generate(std::vector<Message>, float, int,
                                                                   std::optional<std::string>, PartialText,
                                                                   std::stop_token) {
    co_return std::nullopt;
}

}  // namespace vorstel
