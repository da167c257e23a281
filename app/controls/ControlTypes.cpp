// Makes the controls' C++ rules creatable from QML as `import Vorstel.ControlRules`. The QML
// controls themselves are the module Vorstel.Controls (app/qml/controls).
#include <QCoreApplication>
#include <QQmlEngine>

#include "controls/DateFieldModel.h"
#include "controls/IconSource.h"
#include "controls/OutsideClickMonitor.h"
#include "controls/PagerModel.h"
#include "controls/SelectListLayout.h"

namespace {

void registerControlTypes() {
    using namespace vorstel;
    const char* uri = "Vorstel.ControlRules";
    qmlRegisterType<SelectListLayout>(uri, 1, 0, "SelectListLayout");
    qmlRegisterType<PagerModel>(uri, 1, 0, "PagerModel");
    qmlRegisterType<OutsideClickMonitor>(uri, 1, 0, "OutsideClickMonitor");
    qmlRegisterType<DateFieldModel>(uri, 1, 0, "DateFieldModel");
    qmlRegisterSingletonType<IconSource>(uri, 1, 0, "Icons", [](QQmlEngine*, QJSEngine*) -> QObject* {
        return new IconSource;
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerControlTypes)
