#pragma once
// FocusProbe: what the companion sees of the text field that has the keyboard focus. The watcher
// reads the field's label, text, length, selection and caret on every tick; the walker where the
// field stands. WindowFocusProbe reads the window's focused item; tests use a fake.
//
// A field is an item of the focused window (else the character's own window) that is a text input
// or a text edit, shown with all its parents. Its label is its placeholder, empty for a password
// field (which counts as secure). Text, selection and caret are in UTF-16 units as the item reports
// them; the length is in user-perceived characters.
//
// Main thread only. The probe only reads the field; it never changes it.

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

#include <optional>

namespace vorstel {

struct FocusedField {
    // Compared only, never followed: the field may be gone by the next tick.
    QObject* identity = nullptr;
    QString label;
    QString text;
    int length = 0;           // user-perceived characters
    int selectionLength = 0;  // UTF-16 units
    int caret = 0;            // UTF-16 offset of the selection's start
    bool secure = false;
};

// Where the focused field stands, in the coordinates of the item asking (the walker's overlay).
struct FieldSight {
    QRectF rect;
    // The part of it its scrolling and clipping parents leave in view (empty when scrolled away).
    QRectF shown;
    // In the asker's own window and not in a popup or a modal card over it.
    bool inWindow = false;
};

class FocusProbe {
public:
    virtual ~FocusProbe() = default;
    // False when there is no window at all to look in.
    virtual bool hasWindow() const = 0;
    virtual std::optional<FocusedField> field() = 0;
    virtual std::optional<FieldSight> sight(const QQuickItem* from) = 0;
};

class WindowFocusProbe final : public FocusProbe {
public:
    // `main` is the window looked in when none of the application's windows has the focus.
    explicit WindowFocusProbe(QQuickWindow* main) : main_(main) {}

    bool hasWindow() const override;
    std::optional<FocusedField> field() override;
    std::optional<FieldSight> sight(const QQuickItem* from) override;

    // The user-perceived characters of `text`.
    static int characters(const QString& text);

private:
    QQuickWindow* window() const;
    QQuickItem* focusedField() const;

    QPointer<QQuickWindow> main_;
    // The last text counted and its length, so an unchanged text is not counted again.
    QString counted_;
    int count_ = 0;
};

}  // namespace vorstel
