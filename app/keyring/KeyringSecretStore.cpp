#include "keyring/KeyringSecretStore.h"

#include "kit/Log.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <future>

namespace vorstel {

namespace {
constexpr std::string_view kKeyringSecretStoreArea = "[KeyringSecretStore]";
enum Kind { readKind, writeKind, removeKind };
constexpr std::string_view kProbeService = "com.vorstel.keyring-probe";
constexpr std::string_view kThreadName = "com.vorstel.keyring";
}  // namespace

struct KeyringSecretStore::Outcome {
    bool answered = false;  // false: timed out
    QKeychain::Error error = QKeychain::NoError;
    QString message;
    QByteArray data;
};

namespace {

// The one keyring thread of the process. The keyring library keeps its connection to the keyring
// for the whole process, answering on the thread that first made it: every job runs here. It ends
// with the application.
QObject* keyringContext() {
    static QObject* context = [] {
        auto* thread = new QThread;
        thread->setObjectName(QString::fromUtf8(kThreadName.data(), qsizetype(kThreadName.size())));
        auto* made = new QObject;
        made->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, made, &QObject::deleteLater);
        thread->start();
        qAddPostRoutine([] {
            QThread* ending = keyringContext()->thread();
            ending->quit();
            ending->wait();
        });
        return made;
    }();
    return context;
}

}  // namespace

KeyringSecretStore::KeyringSecretStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

KeyringSecretStore::~KeyringSecretStore() = default;

KeyringSecretStore::Outcome KeyringSecretStore::run(int kind, std::string_view service, std::string_view account,
                                                    std::span<const std::uint8_t> bytes) {
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return Outcome{};
    QObject* context = keyringContext();
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    const QString serviceName = QString::fromUtf8(service.data(), qsizetype(service.size()));
    const QString key = QString::fromUtf8(account.data(), qsizetype(account.size()));
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // Made and answered on the keyring thread, whose loop carries the bus's replies.
    auto start = [=] {
        QKeychain::Job* job = nullptr;
        if (kind == readKind) {
            job = new QKeychain::ReadPasswordJob(serviceName, context);
        } else if (kind == writeKind) {
            auto* writeJob = new QKeychain::WritePasswordJob(serviceName, context);
            writeJob->setBinaryData(data);
            job = writeJob;
        } else {
            job = new QKeychain::DeletePasswordJob(serviceName, context);
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, context, [promise, kind](QKeychain::Job* done) {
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
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        log::info(kKeyringSecretStoreArea, "The window's thread waits for the keyring's answer about {}", service);
    QMetaObject::invokeMethod(context, start, Qt::QueuedConnection);
    // A plain wait: nothing else of this thread runs inside the call.
    if (future.wait_for(timeout_) != std::future_status::ready) return Outcome{};
    return future.get();
}

namespace {

SecretStoreError unavailable(const QString& message) {
    return SecretStoreError{kSecretStoreInteractionNotAllowed, message.toStdString()};
}

}  // namespace

bool KeyringSecretStore::knows(std::string_view service, std::string_view account) const {
    std::lock_guard lock(mutex_);
    return known_.contains(Key(service, account));
}

Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> KeyringSecretStore::read(std::string_view service,
                                                                                            std::string_view account) {
    {
        std::lock_guard lock(mutex_);
        if (auto found = known_.find(Key(service, account)); found != known_.end()) return found->second;
    }
    Outcome outcome = run(readKind, service, account, {});
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    std::optional<std::vector<std::uint8_t>> value;
    if (outcome.error == QKeychain::NoError)
        value = std::vector<std::uint8_t>(outcome.data.begin(), outcome.data.end());
    else if (outcome.error != QKeychain::EntryNotFound) return makeFailure(unavailable(outcome.message));
    std::lock_guard lock(mutex_);
    // A write that answered meanwhile is newer than this read.
    return known_.try_emplace(Key(service, account), std::move(value)).first->second;
}

Result<void, SecretStoreError> KeyringSecretStore::write(std::string_view service, std::string_view account,
                                                         std::span<const std::uint8_t> bytes) {
    Outcome outcome = run(writeKind, service, account, bytes);
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    if (outcome.error != QKeychain::NoError) {
        // What the keyring now holds is not known.
        std::lock_guard lock(mutex_);
        known_.erase(Key(service, account));
        return makeFailure(unavailable(outcome.message));
    }
    std::lock_guard lock(mutex_);
    known_[Key(service, account)] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return {};
}

Result<void, SecretStoreError> KeyringSecretStore::remove(std::string_view service, std::string_view account) {
    Outcome outcome = run(removeKind, service, account, {});
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    std::lock_guard lock(mutex_);
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) {
        known_[Key(service, account)] = std::nullopt;
        return {};
    }
    known_.erase(Key(service, account));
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
    // Asked of the keyring itself each time, never of the copy kept here.
    Outcome probe = run(readKind, kProbeService, "probe", {});
    if (!probe.answered) {
        log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: the keyring did not answer");
        return false;
    }
    if (probe.error != QKeychain::NoError && probe.error != QKeychain::EntryNotFound) {
        log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: {}", probe.message.toStdString());
        return false;
    }
    return true;
}

}  // namespace vorstel
