#pragma once
// UpdatePanelModel: the Software update panel over the process's update checker (Updater). Without
// a feed it only says "Vorstel is updated through your system's package manager." and offers no
// check; with one it says that Vorstel checks by itself and "Check for updates now" asks the
// checker for the person's own check, every time it is pressed.
//
// Thread-safety: GUI thread only.

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class UpdateChecker;

class UpdatePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasFeed READ hasFeed CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    // Over the process's checker.
    explicit UpdatePanelModel(QObject* parent = nullptr);
    explicit UpdatePanelModel(UpdateChecker& checker, QObject* parent = nullptr);

    bool hasFeed() const;
    QString text() const;
    Q_INVOKABLE void checkNow();

private:
    UpdateChecker& checker_;
};

}  // namespace vorstel
