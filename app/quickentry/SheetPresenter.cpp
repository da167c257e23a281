/*
 * Builds a sheet from a one-line QML document, hands it the services and the window's content
 * item, and ties its life to both that item and its own closed signal.
 */
#include "quickentry/SheetPresenter.h"

#include "kit/Log.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace vorstel::quickentry {

QQuickItem* present(QQuickWindow& window, ScreenServices& services, const QString& type,
                    const QVariantMap& properties) {
    QQmlEngine* engine = qmlEngine(&window);
    if (!engine) engine = qmlEngine(window.contentItem()->childItems().value(0));
    if (!engine) {
        log::error("QuickEntry", "the window has no QML engine to show {} with", type.toStdString());
        return nullptr;
    }
    QQmlComponent component(engine);
    component.setData(QStringLiteral("import Vorstel.QuickEntry\n%1 {}\n").arg(type).toUtf8(), QUrl());
    if (!component.isReady()) {
        log::error("QuickEntry", "{} could not be made: {}", type.toStdString(), component.errorString().toStdString());
        return nullptr;
    }
    QVariantMap initial = properties;
    // Inserted after the copy, so these two replace whatever the caller passed under the same
    // names.
    initial.insert(QStringLiteral("services"), QVariant::fromValue(&services));
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(window.contentItem()));
    QObject* made = component.createWithInitialProperties(initial, engine->rootContext());
    auto* sheet = qobject_cast<QQuickItem*>(made);
    if (!sheet) {
        log::error("QuickEntry", "{} could not be made: {}", type.toStdString(), component.errorString().toStdString());
        delete made;
        return nullptr;
    }
    // Keeps the QML garbage collector from deleting the sheet; the QObject parent set next deletes
    // it if it is never closed.
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    sheet->setParent(window.contentItem());
    sheet->setParentItem(window.contentItem());
    // The string form is needed because closed() is not a signal of QQuickItem.
    QObject::connect(sheet, SIGNAL(closed()), sheet, SLOT(deleteLater()));
    return sheet;
}

}  // namespace vorstel::quickentry
