#pragma once
// SheetPresenter: shows one of the two entry review sheets over a window's content with the
// window's own QML engine, as their presenter (the phone-layout home screen) will. No screen of the
// desktop window presents them yet; the window's tests and the screenshot tool show them with it.
// The sheet deletes itself once closed.
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

namespace vorstel::quickentry {

// Makes the sheet `type` ("QuickAddSheet" or "VoiceReviewSheet") of module Vorstel.QuickEntry over
// the window's content, with `services` and the other initial `properties` ("line" or
// "transcript"); null (with the engine's errors logged) when it cannot be made.
QQuickItem* present(QQuickWindow& window, ScreenServices& services, const QString& type,
                    const QVariantMap& properties = {});

}  // namespace vorstel::quickentry
