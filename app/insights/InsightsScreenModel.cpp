/*
 * Connects a screen to the books and carries the ledger out of it as a file or as clipboard text.
 * setServices moves the watch on books and settings from the old services to the new, then has the
 * screen redraw. Both exports take their source on the GUI thread, do the slow work on the ledger
 * worker, and end in a callback that clears the busy flag and reports through the notice or the
 * alert.
 */
#include "insights/InsightsScreenModel.h"

#include "insights/BookLedger.h"

#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace vorstel {

InsightsScreenModel::InsightsScreenModel(std::set<std::string, std::less<>> settingKeys, QObject* parent)
    : QObject(parent), settingKeys_(std::move(settingKeys)), ledgerWork_(*this, bookLedgerWork()) {}

InsightsScreenModel::~InsightsScreenModel() { unsubscribe(); }

void InsightsScreenModel::unsubscribe() {
    // The settings followed are remembered apart from services_, because setServices has already
    // put the new services there when this runs; the token must go back to the object that issued
    // it.
    if (subscribed_) subscribed_->unsubscribe(settingsToken_);
    subscribed_ = nullptr;
}

void InsightsScreenModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    // Runs with services_ already new or null, but before the change signals, so no reader is told
    // to redraw from what was kept.
    forget();
    QObject::disconnect(watch_);
    unsubscribe();
    if (services_) {
        watch_ = connect(&services_->bridge(), &StoreBridge::changed, this, &InsightsScreenModel::changed);
        if (!settingKeys_.empty()) {
            subscribed_ = &services_->settings();
            QPointer<InsightsScreenModel> self(this);
            settingsToken_ = subscribed_->subscribe([self, this](const std::string& key) {
                if (!settingKeys_.count(key)) return;
                // Observers may hear a write from any thread; the screen redraws on its own.
                QMetaObject::invokeMethod(
                    this,
                    [self] {
                        if (self) emit self->changed();
                    },
                    Qt::QueuedConnection);
            });
        }
    }
    emit servicesChanged();
    emit changed();
}

void InsightsScreenModel::closeAlert() { showAlert({}, {}); }

void InsightsScreenModel::showAlert(QString title, QString message) {
    alertTitle_ = std::move(title);
    alertMessage_ = std::move(message);
    emit alertChanged();
}

void InsightsScreenModel::setNotice(QString notice) {
    notice_ = std::move(notice);
    emit noticeChanged();
}

void InsightsScreenModel::setSaving(bool saving) {
    if (saving_ == saving) return;
    saving_ = saving;
    emit savingChanged();
}

void InsightsScreenModel::saveLedgerAs(const QString& dialogTitle, const QString& suggestedName) {
    if (!services_ || saving_) return;
    FileRequest request;
    request.kind = FileKind::exports;
    request.title = dialogTitle;
    request.nameFilters = {QStringLiteral("CSV file (*.csv)")};
    services_->files().chooseSaveFile(this, request, suggestedName, [this](const QUrl& file) { writeLedger(file); });
}

void InsightsScreenModel::writeLedger(const QUrl& file) {
    // Asked again although saveLedgerAs has asked: the dialog answers later, when the services may
    // be gone or another save may have begun.
    if (!services_ || saving_) return;
    const QString shown = QDir::toNativeSeparators(file.toLocalFile());
    setNotice({});
    setSaving(true);
    // The capture takes the source before the job is handed over, so the store is read on the GUI
    // thread and the worker needs only the source and the path.
    ledgerWork_.run([source = BookLedgerSource::of(services_->store()),
                     target = std::filesystem::path(
                         file.toLocalFile().toStdString())] { return saveBookLedger(source, target, 0644); },
                    [this, shown](const std::optional<FileError>& failure) {
                        setSaving(false);
                        if (failure)
                            return showAlert(QStringLiteral("Couldn't Save"),
                                             QStringLiteral("Couldn't save ") + shown + QStringLiteral(": ") +
                                                 QString::fromStdString(failure->message) +
                                                 QStringLiteral(". Your books are unchanged."));
                        setNotice(QStringLiteral("Saved to ") + shown);
                    });
}

void InsightsScreenModel::copyLedgerText(const QString& what) {
    if (!services_ || copying_) return;
    copying_ = true;
    ledgerWork_.run([source = BookLedgerSource::of(services_->store())] { return source.csv(); },
                    [this, what](const std::string& text) {
                        // Cleared before the services are looked at, so a copy whose services went
                        // away is dropped without blocking the next one.
                        copying_ = false;
                        if (services_) copyText(what, text);
                    });
}

void InsightsScreenModel::copyText(const QString& what, const std::string& text) {
    if (!services_) return;
    if (!services_->clipboard().copy(QString::fromStdString(text))) {
        // An earlier success must not stay on show beside the alert.
        setNotice({});
        return showAlert(QStringLiteral("Couldn't Copy"),
                         what + QStringLiteral(" could not be put on the clipboard. Your books are unchanged."));
    }
    setNotice(what + QStringLiteral(" is on the clipboard."));
}

}  // namespace vorstel

#include "moc_InsightsScreenModel.cpp"
