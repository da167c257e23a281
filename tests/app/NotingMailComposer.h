#pragma once
// A mail composer for tests: notes each message it was handed, or fails to start when told to.

#include "shell/MailComposer.h"

#include <vector>

namespace vorstel::testing {

class NotingMailComposer final : public MailComposer {
public:
    bool compose(const MailMessage& message) override {
        if (fails) return false;
        messages.push_back(message);
        return true;
    }
    std::vector<MailMessage> messages;
    bool fails = false;
};

}  // namespace vorstel::testing
