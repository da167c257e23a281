#include "shell/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vorstel {

// The clipboard gives no answer when it refuses a text (no clipboard owner, a platform without
// one), so the copy is read back: only a clipboard that now holds the text counts as copied.
bool DesktopClipboard::copy(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}

}  // namespace vorstel
