/*
 * Decides at launch whether this process owns a set of books or hands its arguments to the one
 * that does. claim() first tries to connect under the key: an answer means sending the arguments
 * and returning false, silence means becoming the listener. From then on acceptConnections() turns
 * the lines of each later launch into signals.
 */
#include "shell/SingleInstance.h"

#include "kit/Log.h"
#include "shell/InstanceLines.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vorstel {

namespace {
// Limits the connect and the write separately, so a slow owner can hold a launch up for both in
// turn.
constexpr int kConnectWaitMs = 1000;
}

SingleInstance::SingleInstance(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::keyFor(const std::filesystem::path& dataFolder) {
    // The clean-up is textual: "/a/./b" and "/a/b" hash alike without the disk being read.
    const QByteArray folder = QByteArray::fromStdString(dataFolder.lexically_normal().string());
    // Sixteen hex digits keep the socket name short however long the folder's path is; local
    // socket paths have a small length limit.
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("vorstel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::claim(const QStringList& arguments) {
    QLocalSocket probe;
    probe.connectToServer(key_);
    if (probe.waitForConnected(kConnectWaitMs)) {
        QByteArray message;
        for (const QString& argument : arguments) message += argument.toUtf8() + '\n';
        // Empty only for an empty list, since even an empty argument adds its newline.
        if (message.isEmpty()) message = "\n";
        probe.write(message);
        probe.waitForBytesWritten(kConnectWaitMs);
        probe.disconnectFromServer();
        log::info("SingleInstance", "another window is open over these books: handed over {} argument(s)",
                  arguments.size());
        return false;
    }
    // Nobody answered: a socket file left by a process that crashed is removed before listening.
    QLocalServer::removeServer(key_);
    // Set before listening, so isPrimary() stays true when listen() fails; the program then runs
    // on without hearing later launches.
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(key_))
        log::warning("SingleInstance", "cannot listen for later launches: {}", server_->errorString().toStdString());
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    // One newConnection signal can stand for several waiting sockets.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Shared by the copies of `drain`, so a line split over two reads can be completed.
        auto lines = std::make_shared<InstanceLines>();
        const auto drain = [this, socket, lines] {
            const QByteArray piece = socket->readAll();
            for (const std::string& bytes : lines->take(std::string_view(piece.constData(), piece.size()))) {
                emit activationRequested();
                if (!bytes.empty()) emit argumentReceived(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, drain);
        // Bytes that came before readyRead was connected raise no new signal, so they are read
        // here.
        drain();
    }
}

}  // namespace vorstel

#include "moc_SingleInstance.cpp"
