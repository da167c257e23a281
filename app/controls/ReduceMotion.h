#pragma once
// One application-wide switch: whether animations hold still. At start it follows the desktop's
// "animations off" setting where the desktop publishes one (the settings portal on the session bus);
// a value set here (by tests, or later by a setting of the application) wins over a late answer.

#include <QObject>

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vorstel {

class ReduceMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on NOTIFY changed)

public:
    static ReduceMotion* instance();
    static ReduceMotion* create(QQmlEngine*, QJSEngine*);

    bool on() const { return on_; }
    void setOn(bool on);

signals:
    void changed();

private:
    explicit ReduceMotion(QObject* parent = nullptr);
    void askDesktop();
    void apply(bool on);

    bool on_ = false;
    bool setByApplication_ = false;
};

}  // namespace vorstel
