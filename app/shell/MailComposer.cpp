#include "shell/MailComposer.h"

#include "shell/FileOpener.h"

#include <QProcess>
#include <QStandardPaths>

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
    return QUrl(
        QStringLiteral("mailto:%1?subject=%2&body=%3").arg(address, encoded(message.subject), encoded(message.body)),
        QUrl::StrictMode);
}

bool DesktopMailComposer::compose(const MailMessage& message) {
    if (!plainAddress(message.recipient)) return false;
    const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!helper.isEmpty()) return QProcess::startDetached(helper, helperArguments(message));
    return opener_().open(mailtoUrl(message));
}

}  // namespace vorstel
