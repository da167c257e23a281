// The view-model types as QML sees them: made only by C++, read through properties.
#include "shell/InsightsModel.h"
#include "shell/OnboardingModel.h"
#include "shell/OverviewModel.h"
#include "shell/RootModel.h"
#include "shell/RowListModel.h"
#include "shell/SceneLifecycle.h"
#include "shell/ShellModel.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace {

// QML can name these types in property declarations and read objects handed over by C++, but
// writing `RootModel {}` in QML fails with the text in `made`.
void registerShellTypes() {
    const char* uri = "Vorstel.Shell";
    // Shared by all seven registrations as the error text.
    const QString made = QStringLiteral("made by the application");
    qmlRegisterUncreatableType<vorstel::RowListModel>(uri, 1, 0, "RowListModel", made);
    qmlRegisterUncreatableType<vorstel::RootModel>(uri, 1, 0, "RootModel", made);
    qmlRegisterUncreatableType<vorstel::OnboardingModel>(uri, 1, 0, "OnboardingModel", made);
    qmlRegisterUncreatableType<vorstel::ShellModel>(uri, 1, 0, "ShellModel", made);
    qmlRegisterUncreatableType<vorstel::OverviewModel>(uri, 1, 0, "OverviewModel", made);
    qmlRegisterUncreatableType<vorstel::InsightsModel>(uri, 1, 0, "InsightsModel", made);
    qmlRegisterUncreatableType<vorstel::SceneLifecycle>(uri, 1, 0, "SceneLifecycle", made);
}

}  // namespace

// Runs inside the QCoreApplication constructor, so the types are known before an engine created
// later loads QML importing Vorstel.Shell.
Q_COREAPP_STARTUP_FUNCTION(registerShellTypes)
