// Runs every tests/app/qml/tst_*.qml offscreen, with the application's resource on the import path so
// tests write `import Vorstel.Design` or `import Vorstel.Controls`.
#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

class AppQuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {}
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/vorstel/imports")); }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTEST_SET_MAIN_SOURCE_PATH
    AppQuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "vorstel_app_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "QuickTestMain.moc"
