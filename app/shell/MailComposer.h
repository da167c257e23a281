#pragma once
// MailComposer: opens the person's own mail program on a new message (recipient, subject, body and
// a file when there is one). Nothing reports whether the message went out: the person confirms
// that on the send sheet. The screens reach it through ScreenServices::mailComposer(); tests put one
// in its place that notes each message.
//
// The desktop's composer runs the desktop's mail helper with an argument list (never through a
// shell); without the helper it opens a percent-encoded mailto: address through the FileOpener.
// The helper says only by its exit whether a mail program took the message (it exits at once with
// a failure when none is set up), so the answer comes later, on the GUI thread: `done(true)` once
// it exited cleanly or is still running after `kGrace` (a mail program kept in the foreground),
// `done(false)` when it could not start or exited with a failure. A helper still running when the
// application quits is left running.
// A recipient must be one plain address (`plainAddress`): it is handed over as an argument, and one
// starting with "-" would read as an option.
//
// Thread-safety: GUI thread only.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vorstel {

class FileOpener;

struct MailMessage {
    QString recipient;
    QString subject;
    QString body;
    // A file to attach; empty for none.
    QString attachment;
};

class MailComposer {
public:
    using Done = std::function<void(bool opened)>;
    virtual ~MailComposer() = default;
    // False when nothing could be started (then `done` is never called); otherwise `done` says,
    // exactly once and never from inside this call, whether a mail program opened.
    virtual bool compose(const MailMessage& message, Done done) = 0;

    // One "@" with text on both sides, no spaces or control characters, not starting with "-".
    static bool plainAddress(const QString& recipient);
    // The helper's arguments: options first, the recipient last.
    static QStringList helperArguments(const MailMessage& message);
    // mailto:recipient?subject=…&body=… with every reserved character percent-encoded.
    static QUrl mailtoUrl(const MailMessage& message);
};

class DesktopMailComposer final : public MailComposer {
public:
    // `opener` gives the opener in use at the time of sending.
    static constexpr int kGraceMs = 3000;

    explicit DesktopMailComposer(std::function<FileOpener&()> opener) : opener_(std::move(opener)) {}
    bool compose(const MailMessage& message, Done done) override;

private:
    std::function<FileOpener&()> opener_;
};

}  // namespace vorstel
