/*
 * Turns a request to confirm the device owner into one question in the password prompt and one PAM
 * transaction on a worker. Callers that ask meanwhile for the same reason are collected in
 * `waiting_`, and finish() hands them all the same outcome. Control runs from authenticate()
 * through the prompt's answer and runPamCheck() on the worker to finish(). A non-empty `waiting_`
 * is what marks a request as under way.
 */
#include "lock/PamAuthenticator.h"

#include "kit/Log.h"
#include "lock/PasswordPrompt.h"

#include <QPointer>
#include <QTimer>

#include <security/pam_appl.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace vorstel {
namespace {

// What the conversation answers with: the password for every hidden question, nothing else.
struct PamConversationData {
    const std::string* password = nullptr;
    bool unexpectedQuestion = false;
};

void wipe(std::string& secret) {
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

// PAM's callback for one batch of messages. On success PAM takes over the reply array and frees it
// with free(), hence calloc and strdup rather than new; on failure nothing is handed over, so
// drop() wipes and frees what was filled so far.
int pamConverse(int count, const struct pam_message** messages, struct pam_response** replies, void* data) {
    auto* conversation = static_cast<PamConversationData*>(data);
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    auto* answers = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!answers) return PAM_BUF_ERR;
    auto drop = [&](int status) {
        for (int i = 0; i < count; ++i) {
            if (!answers[i].resp) continue;
            explicit_bzero(answers[i].resp, std::strlen(answers[i].resp));
            std::free(answers[i].resp);
        }
        std::free(answers);
        return status;
    };
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
            case PAM_PROMPT_ECHO_OFF:
                answers[i].resp = strdup(conversation->password->c_str());
                if (!answers[i].resp) return drop(PAM_BUF_ERR);
                break;
            // Messages that ask nothing keep the null reply calloc left them.
            case PAM_ERROR_MSG:
            case PAM_TEXT_INFO: break;
            default:
                // A visible question (a user name, a code) has no answer here.
                conversation->unexpectedQuestion = true;
                return drop(PAM_CONV_ERR);
        }
    }
    *replies = answers;
    return PAM_SUCCESS;
}

// Runs on the worker: the whole PAM transaction for one password. Wipes the password.
DeviceAuthResult runPamCheck(const std::string& service, const std::string& user, std::string& password) {
    // PAM reaches the password through this struct, so both must stay intact until pam_end has
    // returned.
    PamConversationData data{&password, false};
    const pam_conv conversation{pamConverse, &data};
    pam_handle_t* handle = nullptr;
    int status = pam_start(service.c_str(), user.c_str(), &conversation, &handle);
    if (status == PAM_SUCCESS) status = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // Kept apart from `status` so the log can tell a failed authentication from a refused account.
    const int authenticated = status;
    if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // Null when pam_start failed; otherwise the modules clean up with the last status.
    if (handle) pam_end(handle, status);
    wipe(password);
    if (status == PAM_SUCCESS) {
        log::info("PamAuthenticator", "the device owner was confirmed");
        return DeviceAuthResult::success;
    }
    log::info("PamAuthenticator", "the device owner was not confirmed ({} {}{})",
              authenticated == PAM_SUCCESS ? "account check" : "authentication", status,
              data.unexpectedQuestion ? ", an unexpected question was asked" : "");
    return DeviceAuthResult::failed;
}

}  // namespace

PamAuthenticator::PamAuthenticator(PasswordPrompt& prompt, QObject* parent)
    : PamAuthenticator(prompt, Options{}, parent) {}

PamAuthenticator::PamAuthenticator(PasswordPrompt& prompt, Options options, QObject* parent)
    : QObject(parent), prompt_(prompt), options_(std::move(options)), work_(*this, worker()) {
    if (options_.user.empty()) options_.user = currentUser();
}

// A check under way when the authenticator goes is answered to nobody: the prompt stops saying so.
PamAuthenticator::~PamAuthenticator() { prompt_.setChecking(false); }

// Created on first use and never deleted, so no destructor runs at exit while a check is still
// blocked in PAM.
SerialQueue& PamAuthenticator::worker() {
    static SerialQueue* const queue = new SerialQueue("com.vorstel.password-check");
    return *queue;
}

std::string PamAuthenticator::currentUser() {
    // getpwuid returns storage that later calls may overwrite, so the name is copied out at once.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_name ? std::string(entry->pw_name) : std::string();
}

bool PamAuthenticator::isAvailable() const {
    // With an error code, an unreadable folder counts as no file instead of throwing.
    std::error_code error;
    return !options_.user.empty() && std::filesystem::is_regular_file(options_.serviceFolder / options_.service, error);
}

// Answers from the event loop, after authenticate() has returned, so a caller is not called back
// inside its own call. The timer is tied to `this` and dies with it.
void PamAuthenticator::answerLater(std::function<void(DeviceAuthResult)> done, DeviceAuthResult result) {
    QTimer::singleShot(0, this, [done = std::move(done), result] { done(result); });
}

void PamAuthenticator::authenticate(const std::string& reason, std::function<void(DeviceAuthResult)> done) {
    if (!isAvailable()) {
        log::info("PamAuthenticator", "no PAM service file {}: the device owner cannot be confirmed",
                  (options_.serviceFolder / options_.service).string());
        answerLater(std::move(done), DeviceAuthResult::unavailable);
        return;
    }
    if (!waiting_.empty()) {
        if (reason == pendingReason_) waiting_.push_back(std::move(done));
        else answerLater(std::move(done), DeviceAuthResult::cancelled);
        return;
    }
    pendingReason_ = reason;
    waiting_.push_back(std::move(done));
    // The prompt is a separate object and may still hold this answer after the authenticator is
    // gone.
    QPointer<PamAuthenticator> self(this);
    const bool asked = prompt_.ask(QString::fromStdString(reason), [self](std::string* password) {
        if (!self) return;
        if (!password) {
            self->finish(DeviceAuthResult::cancelled);
            return;
        }
        if (password->empty()) {
            self->finish(DeviceAuthResult::failed);
            return;
        }
        // One copy on the heap, which the check wipes; the prompt wipes its own.
        auto typed = std::make_shared<std::string>(*password);
        self->prompt_.setChecking(true);
        self->work_.run([service = self->options_.service, user = self->options_.user,
                         typed] { return runPamCheck(service, user, *typed); },
                        [owner = self.data()](DeviceAuthResult result) {
                            // Cleared before finish(): a callback that asks again would otherwise
                            // be refused by ask().
                            owner->prompt_.setChecking(false);
                            owner->finish(result);
                        });
    });
    // Without emptying the list, later requests with the same reason would queue behind a dialog
    // that never answers them.
    if (!asked) {
        // The window's dialog is busy with a question of someone else's.
        auto waiting = std::exchange(waiting_, {});
        pendingReason_.clear();
        for (auto& answer : waiting) answerLater(std::move(answer), DeviceAuthResult::cancelled);
    }
}

// The list is taken out first, so a callback that calls authenticate() again opens a new question
// instead of growing the list being walked.
void PamAuthenticator::finish(DeviceAuthResult result) {
    auto waiting = std::exchange(waiting_, {});
    pendingReason_.clear();
    for (auto& done : waiting) done(result);
}

}  // namespace vorstel

#include "moc_PamAuthenticator.cpp"
