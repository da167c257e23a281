#pragma once
// A mail composer for tests: notes each message it was handed, or fails to start when told to;
// the answer comes from the event loop, as the desktop's does, unless `held` keeps it for the test
// to give (`answer`).

#include "shell/MailComposer.h"

#include <QTimer>

#include <vector>

namespace vorstel::testing {

class NotingMailComposer final : public MailComposer {
public:
    bool compose(const MailMessage& message, Done done) override {
        if (fails) return false;
        messages.push_back(message);
        if (held) {
            pending = std::move(done);
            return true;
        }
        QTimer::singleShot(0, [done = std::move(done), opened = !noMailProgram] { done(opened); });
        return true;
    }
    void answer(bool opened) {
        Done done = std::move(pending);
        pending = nullptr;
        if (done) done(opened);
    }
    std::vector<MailMessage> messages;
    bool fails = false;          // nothing starts
    bool noMailProgram = false;  // the helper starts, then says no mail program opened
    bool held = false;
    Done pending;
};

}  // namespace vorstel::testing
