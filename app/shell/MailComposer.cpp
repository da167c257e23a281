/*
 * Hands a message to the desktop's mail helper, or opens a mailto: address when no helper is
 * found. compose checks the recipient first, then takes one of the two paths and returns true
 * before the answer is known. On the helper path, the exit, a failed start and the grace timer
 * compete to give that answer.
 */
#include "shell/MailComposer.h"

#include "shell/FileOpener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace vorstel {

bool MailComposer::plainAddress(const QString& recipient) {
    if (recipient.isEmpty() || recipient.startsWith(QLatin1Char('-'))) return false;
    if (recipient.count(QLatin1Char('@')) != 1) return false;
    const qsizetype at = recipient.indexOf(QLatin1Char('@'));
    if (at == 0 || at == recipient.size() - 1) return false;
    for (const QChar c : recipient)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
    return true;
}

QStringList MailComposer::helperArguments(const MailMessage& message) {
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                          QStringLiteral("--body"), message.body};
    if (!message.attachment.isEmpty()) arguments << QStringLiteral("--attach") << message.attachment;
    arguments << message.recipient;
    return arguments;
}

QUrl MailComposer::mailtoUrl(const MailMessage& message) {
    const auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString address = QString::fromLatin1(QUrl::toPercentEncoding(message.recipient, "@"));
    // The three-argument arg fills the markers in one pass. Chained calls would read the "%20" of
    // an encoded space as another marker.
    return QUrl(
        QStringLiteral("mailto:%1?subject=%2&body=%3").arg(address, encoded(message.subject), encoded(message.body)),
        QUrl::StrictMode);
}

bool DesktopMailComposer::compose(const MailMessage& message, Done done) {
    if (!plainAddress(message.recipient)) return false;
    const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (helper.isEmpty()) {
        const bool opened = opener_().open(mailtoUrl(message));
        // Queued so that done runs from the event loop, after compose has returned.
        QTimer::singleShot(0, [done = std::move(done), opened] { done(opened); });
        return true;
    }
    // No parent: a helper that outlives the window is not killed with it. The process object is
    // deleted once the helper ends; the answer goes out once, whichever comes first.
    auto* process = new QProcess;
    // Shared because answer is copied into three handlers, and each copy must see the same flag.
    auto answered = std::make_shared<bool>(false);
    auto answer = [done = std::move(done), answered](bool opened) {
        if (*answered) return;
        *answered = true;
        done(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        const bool opened = status == QProcess::NormalExit && code == 0;
        if (!opened) qInfo("[Mail] the mail helper exited with %d: no mail program opened", code);
        answer(opened);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        // A crash also emits finished, which answers and deletes the process. After a failed start
        // finished never comes, so this handler does both.
        if (error != QProcess::FailedToStart) return;
        qInfo("[Mail] the mail helper did not start");
        answer(false);
        process->deleteLater();
    });
    // With process as context, the timer is dropped once the process is deleted. After the grace
    // time a failing exit only reaches the log.
    QTimer::singleShot(kGraceMs, process, [answer] { answer(true); });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(helper, helperArguments(message));
    return true;
}

}  // namespace vorstel
