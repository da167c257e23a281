#pragma once
// MailComposer: opens the person's own mail program on a new message (recipient, subject, body and
// a file when there is one). Nothing reports whether the message went out: the person confirms
// that on the send sheet. The screens reach it through ScreenServices::mailComposer(); tests put one
// in its place that notes each message.
//
// The desktop's composer runs the desktop's mail helper with an argument list (never through a
// shell); without the helper it opens a percent-encoded mailto: address through the FileOpener.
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
    virtual ~MailComposer() = default;
    // False when no mail program could be started.
    virtual bool compose(const MailMessage& message) = 0;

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
    explicit DesktopMailComposer(std::function<FileOpener&()> opener) : opener_(std::move(opener)) {}
    bool compose(const MailMessage& message) override;

private:
    std::function<FileOpener&()> opener_;
};

}  // namespace vorstel
