/*
 * Holds at most one pending answer callback and calls it once, with the typed bytes or null; a
 * non-empty `answer_` is what makes the dialog open.
 */
#include "lock/PasswordPrompt.h"

#include <cstring>

namespace vorstel {

bool PasswordPrompt::ask(const QString& reason, Answer answer) {
    if (answer_ || checking_) return false;
    reason_ = reason;
    answer_ = std::move(answer);
    emit changed();
    return true;
}

void PasswordPrompt::submit(const QString& password) {
    if (!answer_) return;
    QByteArray utf8 = password.toUtf8();
    std::string bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    close(&bytes);
    explicit_bzero(bytes.data(), bytes.size());
    explicit_bzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
}

void PasswordPrompt::setChecking(bool checking) {
    if (checking == checking_) return;
    checking_ = checking;
    emit changed();
}

void PasswordPrompt::cancel() {
    if (answer_) close(nullptr);
}

void PasswordPrompt::close(std::string* password) {
    Answer answer = std::move(answer_);
    // A moved-from std::function has no defined content, so it is emptied explicitly; with it
    // empty before the call, the answer may ask() a new question.
    answer_ = nullptr;
    // Answered first: a check that starts in the answer keeps the dialog up without closing it.
    answer(password);
    emit changed();
}

}  // namespace vorstel

#include "moc_PasswordPrompt.cpp"
