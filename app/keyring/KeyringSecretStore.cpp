#include "keyring/KeyringSecretStore.h"

#include "kit/Log.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <future>

namespace vorstel {

namespace {
constexpr std::string_view kKeyringSecretStoreArea = "[KeyringSecretStore]";
enum Kind { readKind, writeKind, removeKind };
constexpr std::string_view kProbeService = "com.vorstel.keyring-probe";
}  // namespace

struct KeyringSecretStore::Outcome {
    bool answered = false;  // false: timed out
    QKeychain::Error error = QKeychain::NoError;
    QString message;
    QByteArray data;
};

KeyringSecretStore::KeyringSecretStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

KeyringSecretStore::~KeyringSecretStore() = default;

KeyringSecretStore::Outcome KeyringSecretStore::run(int kind, std::string_view service, std::string_view account,
                                                    std::span<const std::uint8_t> bytes) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    const QString serviceName = QString::fromUtf8(service.data(), qsizetype(service.size()));
    const QString key = QString::fromUtf8(account.data(), qsizetype(account.size()));
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return Outcome{};
    // The keyring library answers through the GUI thread's event loop.
    auto start = [=] {
        QKeychain::Job* job = nullptr;
        if (kind == readKind) {
            job = new QKeychain::ReadPasswordJob(serviceName);
        } else if (kind == writeKind) {
            auto* writeJob = new QKeychain::WritePasswordJob(serviceName);
            writeJob->setBinaryData(data);
            job = writeJob;
        } else {
            job = new QKeychain::DeletePasswordJob(serviceName);
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, application, [promise, kind](QKeychain::Job* done) {
            Outcome outcome;
            outcome.answered = true;
            outcome.error = done->error();
            outcome.message = done->errorString();
            if (kind == readKind && done->error() == QKeychain::NoError)
                outcome.data = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData();
            promise->set_value(std::move(outcome));
        });
        job->start();
    };
    if (QThread::currentThread() == application->thread()) {
        // On the GUI thread itself: its loop turns here until the answer comes.
        start();
        QEventLoop loop;
        QElapsedTimer waited;
        waited.start();
        while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               waited.elapsed() < timeout_.count())
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    } else {
        QMetaObject::invokeMethod(application, start, Qt::QueuedConnection);
        future.wait_for(timeout_);
    }
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return Outcome{};
    return future.get();
}

namespace {

SecretStoreError unavailable(const QString& message) {
    return SecretStoreError{kSecretStoreInteractionNotAllowed, message.toStdString()};
}

}  // namespace

Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> KeyringSecretStore::read(std::string_view service,
                                                                                            std::string_view account) {
    Outcome outcome = run(readKind, service, account, {});
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    if (outcome.error == QKeychain::EntryNotFound) return std::optional<std::vector<std::uint8_t>>();
    if (outcome.error != QKeychain::NoError) return makeFailure(unavailable(outcome.message));
    return std::optional<std::vector<std::uint8_t>>(
        std::vector<std::uint8_t>(outcome.data.begin(), outcome.data.end()));
}

Result<void, SecretStoreError> KeyringSecretStore::write(std::string_view service, std::string_view account,
                                                         std::span<const std::uint8_t> bytes) {
    Outcome outcome = run(writeKind, service, account, bytes);
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    if (outcome.error != QKeychain::NoError) return makeFailure(unavailable(outcome.message));
    return {};
}

Result<void, SecretStoreError> KeyringSecretStore::remove(std::string_view service, std::string_view account) {
    Outcome outcome = run(removeKind, service, account, {});
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) return {};
    return makeFailure(unavailable(outcome.message));
}

bool KeyringSecretStore::isAvailable() {
    // Asked of the bus first: without a Secret Service there, the keyring library may wait long or
    // answer "not found" for an item it never looked up.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    const bool present = names && (names->isServiceRegistered(secrets).value() ||
                                   names->activatableServiceNames().value().contains(secrets));
    if (!present) {
        log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: no Secret Service on the session bus");
        return false;
    }
    auto probe = read(kProbeService, "probe");
    if (!probe) log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: {}", probe.error().message);
    return probe.ok();
}

}  // namespace vorstel
