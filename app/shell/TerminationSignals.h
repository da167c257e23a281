#pragma once
// TerminationSignals: SIGTERM, SIGINT and SIGHUP as a Qt signal on the GUI thread, so the books can
// be saved before the process ends. The handler only writes one byte into a pipe (all a signal
// handler may safely do); a socket notifier reads it on the event loop and emits `received`.
//
// One instance at a time; it restores the earlier handlers when destroyed.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace vorstel {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool installed() const { return installed_; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    struct sigaction previous_[3];
};

}  // namespace vorstel
