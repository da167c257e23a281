#pragma once
// PamAuthenticator: device-owner authentication on this desktop, the login password of the
// person running the program, checked through PAM under the service "vorstel" (its file, which
// installing puts in /etc/pam.d, includes the system's common auth and account stacks).
//
// A request asks the window's PasswordPrompt with the reason text; Cancel or Escape give
// `cancelled`. The typed password goes to pam_authenticate and then pam_acct_mgmt on the password
// worker (one check at a time; a failed one may take seconds, as PAM delays it), the prompt saying
// it is checking meanwhile, and the outcome comes back on the GUI thread: both succeed → `success`, anything else
// (a wrong password, an empty one, a locked account, a question the conversation cannot answer)
// → `failed`. Without the service file the computer cannot confirm its owner: `unavailable`, and
// no dialog shows. The password is never logged; every copy of it is wiped once PAM has it.
//
// A request made while the dialog is open for the same reason waits for that dialog's answer; one
// with another reason is answered `cancelled` (one dialog at a time).
//
// Thread-safety: GUI thread; the checks run on the password worker, and an answer that comes back
// after the authenticator has gone is dropped.

#ifndef Q_MOC_RUN
#include "accounts/DeviceAuthenticator.h"
#endif
#include "controls/ScreenWork.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorstel {

class PasswordPrompt;

class PamAuthenticator final : public QObject, public DeviceAuthenticator {
    Q_OBJECT
public:
    struct Options {
        std::string service = "vorstel";
        // Where the service file must be for the check to be offered.
        std::filesystem::path serviceFolder = "/etc/pam.d";
        // The account to check; the one running the program when empty.
        std::string user;
    };

    explicit PamAuthenticator(PasswordPrompt& prompt, QObject* parent = nullptr);
    PamAuthenticator(PasswordPrompt& prompt, Options options, QObject* parent = nullptr);
    ~PamAuthenticator() override;

    bool isAvailable() const override;
    void authenticate(const std::string& reason, std::function<void(DeviceAuthResult)> done) override;

    // The login name of the person running the program, or nothing when the system knows none.
    static std::string currentUser();

    // The worker the checks run on, for the program's life (tests hold it).
    static SerialQueue& worker();

private:
    void answerLater(std::function<void(DeviceAuthResult)> done, DeviceAuthResult result);
    void finish(DeviceAuthResult result);

    PasswordPrompt& prompt_;
    Options options_;
    std::string pendingReason_;
    std::vector<std::function<void(DeviceAuthResult)>> waiting_;
    ScreenWork work_;
};

}  // namespace vorstel
