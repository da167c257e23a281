/*
 * Runs read, write and delete jobs against the desktop keyring on one thread and keeps what they
 * tell in a mutex-guarded copy. The blocking calls and the requests share `start`, which turns a
 * job or its time limit into one `Outcome`; `readAnswer`, `writeAnswer` and `removeAnswer` then
 * update the copy and form the result. A blocking call waits on a future in `run`, while a request
 * is carried back to the asking thread by `onCallersThread`. Reads look in the copy first; writes
 * and removals go to the keyring. The mutex is not held while a job is awaited.
 */
#include "keyring/KeyringSecretStore.h"

#include "kit/Log.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <future>

namespace vorstel {

namespace {
constexpr std::string_view kKeyringSecretStoreArea = "[KeyringSecretStore]";
// Unscoped, so the values pass as the `int kind` of `start` and `run`. There anything other than
// `readKind` and `writeKind` deletes, so a new kind needs its own branch first.
enum Kind { readKind, writeKind, removeKind };
constexpr std::string_view kProbeService = "com.vorstel.keyring-probe";
constexpr std::string_view kThreadName = "com.vorstel.keyring";
}  // namespace

// A default-constructed one means "no answer", yet its `error` is still `NoError`: test `answered`
// before `error`, or a timeout reads as success.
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
    // Initialising a function-local static is thread-safe, so two threads making the first request
    // together still get one keyring thread.
    static QObject* context = [] {
        auto* thread = new QThread;
        thread->setObjectName(QString::fromUtf8(kThreadName.data(), qsizetype(kThreadName.size())));
        auto* made = new QObject;
        // `made` lives on the new thread, so calls queued to it and timers with it as context run
        // in that thread's loop. It has no parent, as an object with one cannot be moved.
        made->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, made, &QObject::deleteLater);
        thread->start();
        // Runs while the application object is being destroyed. The routine is a plain function
        // pointer and can capture nothing, so it finds the thread through `keyringContext()`
        // again.
        qAddPostRoutine([] {
            QThread* ending = keyringContext()->thread();
            ending->quit();
            // `quit` only asks the loop to end; waiting lets a handler still running finish before
            // the application is gone.
            ending->wait();
        });
        return made;
    }();
    return context;
}

}  // namespace

KeyringSecretStore::KeyringSecretStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

KeyringSecretStore::~KeyringSecretStore() = default;

void KeyringSecretStore::start(int kind, std::string_view service, std::string_view account,
                               std::span<const std::uint8_t> bytes, std::function<void(Outcome)> answered) {
    // Without a live application there is no loop to carry an answer, so the handler runs at once
    // on the calling thread with an unanswered outcome, which callers report like a timeout.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        answered(Outcome{});
        return;
    }
    QObject* context = keyringContext();
    // The views and the span belong to the caller and may be gone when the queued lambda runs, so
    // it gets its own copies.
    const QString serviceName = QString::fromUtf8(service.data(), qsizetype(service.size()));
    const QString key = QString::fromUtf8(account.data(), qsizetype(account.size()));
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const auto timeout = timeout_;
    // Made and answered on the keyring thread, whose loop carries the bus's replies. Whichever of
    // the job's answer and the time limit comes first is the outcome.
    auto begin = [=, answered = std::move(answered)]() mutable {
        // Shared by the two copies of `settle`, the job's and the timer's, so the first to come
        // empties it for both. Both run on the keyring thread, hence no lock.
        auto once = std::make_shared<std::function<void(Outcome)>>(std::move(answered));
        auto settle = [once](Outcome outcome) {
            if (!*once) return;
            // Emptied before the call, and set to null explicitly because a moved-from
            // `std::function` is not guaranteed to be empty.
            auto handler = std::move(*once);
            *once = nullptr;
            handler(std::move(outcome));
        };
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
        // The job deletes itself once it has finished, so the handler below copies out what it
        // needs and keeps no pointer to it.
        job->setAutoDelete(true);
        // With the fallback on, the library could store the secret unencrypted when it finds no
        // keyring; here the job fails instead.
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, context, [settle, kind](QKeychain::Job* done) {
            Outcome outcome;
            outcome.answered = true;
            outcome.error = done->error();
            outcome.message = done->errorString();
            if (kind == readKind && done->error() == QKeychain::NoError)
                outcome.data = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData();
            settle(std::move(outcome));
        });
        // Counted from when the job is begun on the keyring thread, not from the caller's call.
        // Running out does not cancel the job: a late write or delete may still reach the keyring,
        // and its answer is dropped.
        QTimer::singleShot(timeout, context, [settle] { settle(Outcome{}); });
        job->start();
    };
    QMetaObject::invokeMethod(context, std::move(begin), Qt::QueuedConnection);
}

KeyringSecretStore::Outcome KeyringSecretStore::run(int kind, std::string_view service, std::string_view account,
                                                    std::span<const std::uint8_t> bytes) {
    // Shared with the handler, since an answer may still arrive after the wait below has given up
    // and this call has returned.
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    // Only logged: the call goes on and blocks. It still gets its answer, because the keyring
    // thread has its own loop. With a 60 s timeout the window could stand still for up to 65 s.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        log::warning(kKeyringSecretStoreArea,
                     "The window's thread waits for the keyring's answer about {}; it should make a request", service);
    start(kind, service, account, bytes, [promise](Outcome outcome) { promise->set_value(std::move(outcome)); });
    // A plain wait: nothing else of this thread runs inside the call. The job's own time limit
    // answers first; this one only guards against a keyring thread that stopped.
    if (future.wait_for(timeout_ + std::chrono::seconds(5)) != std::future_status::ready) return Outcome{};
    return future.get();
}

namespace {

// Timeouts, refusals and other keyring errors share this one code; only the message tells them
// apart.
SecretStoreError unavailable(const QString& message) {
    return SecretStoreError{kSecretStoreInteractionNotAllowed, message.toStdString()};
}

// Hands `answer` to `done` on the thread that asked, through its event loop.
template <class Answer>
std::function<void(Answer)> onCallersThread(std::function<void(Answer)> done) {
    // Made on the asking thread, so a queued call to it runs there.
    auto* receiver = new QObject;
    // Good for one call: the first answer moves `done` out and schedules the receiver's deletion.
    return [receiver, done = std::move(done)](Answer answer) mutable {
        QMetaObject::invokeMethod(
            receiver,
            [receiver, done = std::move(done), answer = std::move(answer)]() mutable {
                receiver->deleteLater();
                done(std::move(answer));
            },
            Qt::QueuedConnection);
    };
}

}  // namespace

bool KeyringSecretStore::knows(std::string_view service, std::string_view account) const {
    std::lock_guard lock(memory_->mutex);
    return memory_->known.contains(Key(service, account));
}

// Three results: a value, "holds nothing" (`EntryNotFound` leaves `value` empty) or a failure. A
// failure is not remembered, so the next read asks the keyring again. An item of zero bytes is an
// empty vector, not "nothing".
KeyringSecretStore::ReadAnswer KeyringSecretStore::readAnswer(Memory& memory, const Key& key, const Outcome& outcome) {
    if (!outcome.answered) return makeFailure(unavailable(QStringLiteral("the keyring did not answer")));
    std::optional<std::vector<std::uint8_t>> value;
    if (outcome.error == QKeychain::NoError)
        value = std::vector<std::uint8_t>(outcome.data.begin(), outcome.data.end());
    else if (outcome.error != QKeychain::EntryNotFound) return makeFailure(unavailable(outcome.message));
    // Example: a read fetches "A", a write of "B" is answered first and puts "B" in the copy.
    // `try_emplace` then leaves "B" in place, and the read returns "B" too.
    std::lock_guard lock(memory.mutex);
    // A write that answered meanwhile is newer than this read.
    return memory.known.try_emplace(key, std::move(value)).first->second;
}

KeyringSecretStore::ChangeAnswer KeyringSecretStore::writeAnswer(Memory& memory, const Key& key,
                                                                 std::span<const std::uint8_t> bytes,
                                                                 const Outcome& outcome) {
    std::lock_guard lock(memory.mutex);
    if (!outcome.answered || outcome.error != QKeychain::NoError) {
        // What the keyring now holds is not known.
        memory.known.erase(key);
        return makeFailure(
            unavailable(outcome.answered ? outcome.message : QStringLiteral("the keyring did not answer")));
    }
    // Overwrites, unlike the read's `try_emplace`: a successful write replaces whatever was
    // remembered, including "holds nothing".
    memory.known[key] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return {};
}

KeyringSecretStore::ChangeAnswer KeyringSecretStore::removeAnswer(Memory& memory, const Key& key,
                                                                  const Outcome& outcome) {
    std::lock_guard lock(memory.mutex);
    // Removing an item that was not there counts as success. The empty value is kept rather than
    // the key erased, so a later read answers "nothing" without asking the keyring.
    if (outcome.answered && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)) {
        memory.known[key] = std::nullopt;
        return {};
    }
    memory.known.erase(key);
    return makeFailure(unavailable(outcome.answered ? outcome.message : QStringLiteral("the keyring did not answer")));
}

Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> KeyringSecretStore::read(std::string_view service,
                                                                                            std::string_view account) {
    const Key key(service, account);
    {
        // Released before `run`, which may take as long as the timeout. Two threads may therefore
        // both ask for the same item; `readAnswer` lets the first answer stand for both.
        std::lock_guard lock(memory_->mutex);
        if (auto found = memory_->known.find(key); found != memory_->known.end()) return found->second;
    }
    return readAnswer(*memory_, key, run(readKind, service, account, {}));
}

Result<void, SecretStoreError> KeyringSecretStore::write(std::string_view service, std::string_view account,
                                                         std::span<const std::uint8_t> bytes) {
    // `run` is an argument, so it has finished before `writeAnswer` takes the mutex.
    return writeAnswer(*memory_, Key(service, account), bytes, run(writeKind, service, account, bytes));
}

Result<void, SecretStoreError> KeyringSecretStore::remove(std::string_view service, std::string_view account) {
    return removeAnswer(*memory_, Key(service, account), run(removeKind, service, account, {}));
}

// Two levels of empty: no `ReadAnswer` means the item is unknown here, while an answer holding no
// value means the keyring is known to hold nothing.
std::optional<KeyringSecretStore::ReadAnswer> KeyringSecretStore::knownRead(std::string_view service,
                                                                            std::string_view account) {
    std::lock_guard lock(memory_->mutex);
    if (auto found = memory_->known.find(Key(service, account)); found != memory_->known.end())
        return ReadAnswer(found->second);
    return std::nullopt;
}

void KeyringSecretStore::requestRead(std::string_view service, std::string_view account, ReadDone done) {
    // Made first, on the asking thread, because its receiver belongs to the thread that creates
    // it.
    auto deliver = onCallersThread(std::move(done));
    Key key(service, account);
    {
        // Delivering under this lock cannot deadlock: `deliver` only queues, and `done` runs later
        // without the mutex, free to call the store again.
        std::lock_guard lock(memory_->mutex);
        if (auto found = memory_->known.find(key); found != memory_->known.end()) {
            // Known here: answered at once, but still after the caller's handler, like any answer.
            deliver(ReadAnswer(found->second));
            return;
        }
    }
    // Captures the shared copy, not `this`, so the answer can still be recorded after the store is
    // destroyed.
    start(readKind, service, account, {},
          [memory = memory_, key, deliver](Outcome outcome) mutable { deliver(readAnswer(*memory, key, outcome)); });
}

void KeyringSecretStore::requestWrite(std::string_view service, std::string_view account,
                                      std::vector<std::uint8_t> bytes, ChangeDone done) {
    auto deliver = onCallersThread(std::move(done));
    Key key(service, account);
    // `start` makes its own copy of the bytes for the job; the one captured here goes into the
    // copy once the keyring has accepted the write.
    start(writeKind, service, account, bytes, [memory = memory_, key, bytes, deliver](Outcome outcome) mutable {
        deliver(writeAnswer(*memory, key, bytes, outcome));
    });
}

void KeyringSecretStore::requestRemove(std::string_view service, std::string_view account, ChangeDone done) {
    auto deliver = onCallersThread(std::move(done));
    Key key(service, account);
    start(removeKind, service, account, {},
          [memory = memory_, key, deliver](Outcome outcome) mutable { deliver(removeAnswer(*memory, key, outcome)); });
}

bool KeyringSecretStore::busHasKeyring() {
    // Asked of the bus first: without a Secret Service there, the keyring library may wait long or
    // answer "not found" for an item it never looked up.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    // A service that is not running but can be activated counts as present, since the bus starts
    // it on first use. A failed bus query yields false or an empty list, so it reads as absent.
    const bool present = names && (names->isServiceRegistered(secrets).value() ||
                                   names->activatableServiceNames().value().contains(secrets));
    if (!present)
        log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: no Secret Service on the session bus");
    return present;
}

bool KeyringSecretStore::probeAnswers(const Outcome& probe) {
    if (!probe.answered) {
        log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: the keyring did not answer");
        return false;
    }
    // "Not found" is a good sign here: the keyring was reached and looked, which is what the probe
    // asks.
    if (probe.error != QKeychain::NoError && probe.error != QKeychain::EntryNotFound) {
        log::warning(kKeyringSecretStoreArea, "No desktop keyring is available: {}", probe.message.toStdString());
        return false;
    }
    return true;
}

bool KeyringSecretStore::isAvailable() {
    // Asked of the keyring itself each time, never of the copy kept here.
    return busHasKeyring() && probeAnswers(run(readKind, kProbeService, "probe", {}));
}

void KeyringSecretStore::probe(std::function<void(bool answers)> answered) {
    if (!busHasKeyring()) {
        answered(false);
        return;
    }
    // Unlike the requests, this does not go through `onCallersThread`, so a handler that touches
    // the window must hop to its thread itself.
    start(readKind, kProbeService, "probe", {},
          [answered = std::move(answered)](Outcome outcome) { answered(probeAnswers(outcome)); });
}

}  // namespace vorstel
