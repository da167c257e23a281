#pragma once
// SingleInstance: one window, one instance per set of books. The first process to claim the key
// listens on a local socket; a later launch hands its arguments (a vorstel:// link or a backup
// file) to it and exits, so two stores are never open over the same books file.
//
// Wire format: the later launch sends its arguments as UTF-8 lines and closes; a launch without
// arguments sends one empty line, which asks the running window to come forward.
//
// Thread-safety: GUI thread only.

#include <QObject>
#include <QStringList>

#include <filesystem>

class QLocalServer;

namespace vorstel {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The key of the books in `dataFolder` for this user: equal folders give equal keys.
    static QString keyFor(const std::filesystem::path& dataFolder);

    // True when this process is now the one instance. False when another instance is running:
    // `arguments` were handed to it, and this process should end.
    bool claim(const QStringList& arguments);
    bool isPrimary() const { return server_ != nullptr; }

signals:
    void argumentReceived(const QString& argument);
    void activationRequested();

private:
    void acceptConnections();

    QString key_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vorstel
