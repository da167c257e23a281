#include "companion/FocusProbe.h"

#include <QGuiApplication>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace vorstel {
namespace {

bool isTextField(const QQuickItem* item) {
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// In a popup, a menu or a modal card: they stand over the window's content, on a layer of their own.
bool inPopup(const QQuickItem* item) {
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->inherits("QQuickPopupItem") || at->inherits("QQuickOverlay")) return true;
    return false;
}

}  // namespace

QQuickWindow* WindowFocusProbe::window() const {
    // The focused window, whatever kind it is; only when none of the application's has the focus,
    // the character's own.
    if (QWindow* focused = QGuiApplication::focusWindow()) return qobject_cast<QQuickWindow*>(focused);
    return main_;
}

bool WindowFocusProbe::hasWindow() const { return QGuiApplication::focusWindow() || main_; }

QQuickItem* WindowFocusProbe::focusedField() const {
    QQuickWindow* in = window();
    QQuickItem* item = in ? in->activeFocusItem() : nullptr;
    if (!item || !isTextField(item) || !item->isVisible()) return nullptr;
    return item;
}

int WindowFocusProbe::characters(const QString& text) {
    if (text.isEmpty()) return 0;
    if (text.size() > std::numeric_limits<std::int32_t>::max()) return static_cast<int>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    static const std::unique_ptr<icu::BreakIterator> pattern(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!pattern) return static_cast<int>(text.size());
    const std::unique_ptr<icu::BreakIterator> breaks(pattern->clone());
    // Read in place: no copy of a text that may be megabytes long.
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar*>(text.utf16()),
                                   static_cast<std::int32_t>(text.size()));
    breaks->setText(alias);
    int count = 0;
    for (breaks->first(); breaks->next() != icu::BreakIterator::DONE;) ++count;
    return count;
}

std::optional<FocusedField> WindowFocusProbe::field() {
    QQuickItem* item = focusedField();
    if (!item) return std::nullopt;
    FocusedField f;
    f.identity = item;
    f.text = item->property("text").toString();
    const QVariant echo = item->property("echoMode");
    // Any echo but the plain one hides the text: a password.
    f.secure = echo.isValid() && echo.toInt() != 0;
    if (!f.secure) f.label = item->property("placeholderText").toString();
    // A programmatic change may leave a selection reaching past the text for a moment.
    const auto size = static_cast<int>(std::min<qsizetype>(f.text.size(), std::numeric_limits<int>::max()));
    const int start = std::clamp(item->property("selectionStart").toInt(), 0, size);
    const int end = std::clamp(item->property("selectionEnd").toInt(), 0, size);
    f.caret = std::min(start, end);
    f.selectionLength = std::abs(end - start);
    const bool same =
        (f.text.constData() == counted_.constData() && f.text.size() == counted_.size()) || f.text == counted_;
    if (!same) {
        counted_ = f.text;
        count_ = characters(f.text);
    }
    f.length = count_;
    return f;
}

std::optional<FieldSight> WindowFocusProbe::sight(const QQuickItem* from) {
    QQuickItem* item = focusedField();
    if (!item || !from) return std::nullopt;
    FieldSight s;
    s.inWindow = item->window() == from->window() && !inPopup(item);
    if (!s.inWindow) return s;
    s.rect = item->mapRectToItem(from, QRectF(0, 0, item->width(), item->height()));
    s.shown = s.rect;
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->clip()) s.shown &= at->mapRectToItem(from, QRectF(0, 0, at->width(), at->height()));
    return s;
}

}  // namespace vorstel
