#include "insights/InsightsScreenModel.h"

#include "insights/BookLedger.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QMetaObject>
#include <QPointer>

namespace vorstel {

InsightsScreenModel::InsightsScreenModel(std::set<std::string, std::less<>> settingKeys, QObject* parent)
    : QObject(parent), settingKeys_(std::move(settingKeys)) {}

InsightsScreenModel::~InsightsScreenModel() { unsubscribe(); }

void InsightsScreenModel::unsubscribe() {
    if (subscribed_) subscribed_->unsubscribe(settingsToken_);
    subscribed_ = nullptr;
}

void InsightsScreenModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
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

void InsightsScreenModel::saveTextAs(const QString& dialogTitle, const QString& suggestedName, const QString& filter,
                                     std::function<std::string()> text) {
    if (!services_) return;
    FileRequest request;
    request.kind = FileKind::exports;
    request.title = dialogTitle;
    request.nameFilters = {filter};
    services_->files().chooseSaveFile(this, request, suggestedName,
                                      [this, text = std::move(text)](const QUrl& file) { writeText(file, text()); });
}

void InsightsScreenModel::writeText(const QUrl& file, const std::string& text) {
    const QString shown = QDir::toNativeSeparators(file.toLocalFile());
    auto written = writeFileAtomically(file.toLocalFile().toStdString(), text, 0644);
    if (!written.ok()) {
        setNotice({});
        return showAlert(QStringLiteral("Couldn't Save"), QStringLiteral("Couldn't save ") + shown +
                                                              QStringLiteral(": ") +
                                                              QString::fromStdString(written.error().message) +
                                                              QStringLiteral(". Your books are unchanged."));
    }
    setNotice(QStringLiteral("Saved to ") + shown);
}

std::string InsightsScreenModel::ledgerCsv() const {
    return services_ ? bookLedgerCsv(services_->store()) : std::string();
}

void InsightsScreenModel::copyText(const QString& what, const std::string& text) {
    if (!services_) return;
    if (!services_->clipboard().copy(QString::fromStdString(text))) {
        setNotice({});
        return showAlert(QStringLiteral("Couldn't Copy"),
                         what + QStringLiteral(" could not be put on the clipboard. Your books are unchanged."));
    }
    setNotice(what + QStringLiteral(" is on the clipboard."));
}

}  // namespace vorstel

#include "moc_InsightsScreenModel.cpp"
