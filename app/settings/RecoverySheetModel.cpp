/*
 * Drives the switching on and off of key recovery as a small state machine whose slow steps run on
 * one shared worker queue. The usual path is begin(), prepared(), confirm(), committed();
 * turnOff() and turnedOff() form the way back. The prepared key lives only in pending_, whose
 * presence means a key is on show, and busy_ and loading_ hold off new work until the running step
 * has answered.
 */
#include "settings/RecoverySheetModel.h"

#include <algorithm>
#include <numeric>

namespace vorstel {
namespace {

// Never destroyed: work a closed sheet left may still be finishing while the program ends.
SerialQueue& recoveryWork() {
    static SerialQueue* const queue = new SerialQueue("com.vorstel.recovery-key");
    return *queue;
}

}  // namespace

RecoverySheetModel::RecoverySheetModel(QObject* parent) : RecoverySheetModel(LocalKeyStore::shared(), parent) {}

RecoverySheetModel::RecoverySheetModel(std::shared_ptr<LocalKeyStore> keys, QObject* parent)
    : QObject(parent), protection_(std::move(keys)), work_(*this, recoveryWork()) {
    // The worker's function holds its own copy of the protection object and nothing of the sheet,
    // so it can finish after the sheet is gone. The second function changes members and is the one
    // that needs the sheet alive.
    work_.run([protection = protection_] { return protection.isEnabled(); },
              [this](bool on) {
                  loading_ = false;
                  enabled_ = on;
                  emit changed();
              });
}

RecoverySheetModel::~RecoverySheetModel() = default;

void RecoverySheetModel::waitUntilIdle() { recoveryWork().waitUntilIdle(); }

QString RecoverySheetModel::recoveryKey() const {
    return pending_ ? QString::fromStdString(pending_->recoveryKey) : QString();
}

QStringList RecoverySheetModel::groups() const { return recoveryKey().split(u'-', Qt::SkipEmptyParts); }

QVariantList RecoverySheetModel::asked() const {
    if (!pending_) return {};
    // Positions are kept from 0 to index groups() and raised by one for display: 2 and 7 are asked
    // as 3 and 8.
    return {check_[0] + 1, check_[1] + 1};
}

QString RecoverySheetModel::status() const {
    if (loading_) return QStringLiteral("Checking this computer's keyring\u2026");
    return enabled_ ? QStringLiteral("On. New backups can be opened on another computer with your recovery key.")
                    : QStringLiteral("Off. Backups open only on this computer.");
}

void RecoverySheetModel::setError(std::string_view sentence) {
    error_ = QString::fromUtf8(sentence.data(), qsizetype(sentence.size()));
}

std::array<int, 2> RecoverySheetModel::choosePositions(std::mt19937_64& random) {
    // Shuffling all thirteen positions and taking the first two makes them distinct without
    // redrawing. A shuffle that starts 7, 2 gives {2, 7}.
    std::array<int, 13> positions{};
    std::iota(positions.begin(), positions.end(), 0);
    std::shuffle(positions.begin(), positions.end(), random);
    return {std::min(positions[0], positions[1]), std::max(positions[0], positions[1])};
}

bool RecoverySheetModel::matches(const QString& typed, const QString& group) {
    QString text = typed.toUpper();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // For " abcd\t" start stops at 1 and end at 5, leaving the four characters "ABCD". Text of
    // blanks alone ends with start equal to end and compares as empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start))) ++start;
    while (end > start && blank(text.at(end - 1))) --end;
    return text.mid(start, end - start) == group;
}

void RecoverySheetModel::begin() {
    // Waiting for the first read matters because its answer sets enabled_ and would overwrite the
    // result of a later step.
    if (busy_ || loading_) return;
    busy_ = true;
    emit changed();
    // Deriving the wrap takes a good part of a second: the window stays free meanwhile.
    work_.run([protection = protection_] { return protection.prepare(); },
              [this](Result<RecoveryProtection::Prepared, LocalKeyError> outcome) { prepared(std::move(outcome)); });
}

void RecoverySheetModel::prepared(Result<RecoveryProtection::Prepared, LocalKeyError> outcome) {
    busy_ = false;
    if (!outcome) {
        setError(kPrepareFailed);
    } else {
        // The key and the positions asked change together, before the signal, so the view never
        // pairs a new key with old questions.
        pending_ = std::move(*outcome);
        check_ = choosePositions(random_);
        error_.clear();
    }
    emit changed();
}

bool RecoverySheetModel::confirm(const QString& first, const QString& second) {
    if (!pending_ || busy_) return false;
    const QStringList all = groups();
    const QString typed[] = {first, second};
    // The size check comes first because at() must not be given a position past the end. One wrong
    // group ends the attempt, with the key and the questions kept for another try.
    for (int i = 0; i < 2; ++i)
        if (check_[i] >= all.size() || !matches(typed[i], all.at(check_[i]))) {
            setError(kMismatch);
            emit changed();
            return false;
        }
    busy_ = true;
    emit changed();
    // The wrap is copied into the worker's function, so the store does not depend on pending_
    // still being there.
    work_.run([protection = protection_, wrap = pending_->wrap] { return protection.commit(wrap).ok(); },
              [this](bool stored) { committed(stored); });
    return true;
}

void RecoverySheetModel::committed(bool stored) {
    busy_ = false;
    if (!stored) {
        setError(kCommitFailed);
        emit changed();
        return;
    }
    // Only a successful store drops the key; the failure path above returns first, so confirm()
    // can be called again with the same key.
    pending_.reset();
    enabled_ = true;
    error_.clear();
    emit changed();
}

void RecoverySheetModel::turnOff() {
    if (busy_ || loading_) return;
    busy_ = true;
    emit changed();
    work_.run([protection = protection_] { return protection.disable().ok(); },
              [this](bool removed) { turnedOff(removed); });
}

void RecoverySheetModel::turnedOff(bool removed) {
    busy_ = false;
    if (!removed) {
        setError(kDisableFailed);
        emit changed();
        return;
    }
    enabled_ = false;
    error_.clear();
    emit changed();
}

void RecoverySheetModel::forget() {
    // With no key held there is nothing to change, so closing an ordinary sheet sends no signal.
    if (!pending_) return;
    pending_.reset();
    emit changed();
}

}  // namespace vorstel

#include "moc_RecoverySheetModel.cpp"
