#pragma once
// Clipboard: puts a text on the desktop's clipboard for the person to paste elsewhere (a payment
// reminder, contact details, an invoice's text). The screens reach it through
// ScreenServices::clipboard(); the application's clipboard is the desktop's, tests put one in its
// place that notes what was copied and can refuse.
//
// Thread-safety: GUI thread only.

#include <QString>

namespace vorstel {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // True once the clipboard holds the text; false when it would not take it.
    virtual bool copy(const QString& text) = 0;
};

// The desktop's clipboard (the primary selection is left alone).
class DesktopClipboard final : public Clipboard {
public:
    bool copy(const QString& text) override;
};

}  // namespace vorstel
