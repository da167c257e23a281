/*
 * Decides which introductory tips may show, from a fixed table of texts and a list of closed ids
 * kept in the settings. Queries read that list afresh through stored(), so no copy of it can go
 * stale here. Closing a tip reads the list, appends to it and writes it back whole through
 * store(), which then emits changed(). Closing is recorded whether or not tips are enabled, since
 * only isEligible() weighs that flag.
 */
#include "shell/FeatureTips.h"

#include "controls/QtText.h"
#include "ledger/AccountingDatabase.h"
#include "platform/Settings.h"

#include <array>

namespace vorstel {

namespace {

struct TipText {
    std::string_view id;
    std::string_view title;
    std::string_view message;
};

// The row order is the order in which eligible() lists the ids. The array size has to grow with a
// new row, and a size above the number of rows would leave entries with empty texts.
constexpr std::array<TipText, 5> kTips{{
    {"ask", "Ask Vorstel", "Ask about a bill, an invoice or your balance, or tell it to record one."},
    {"dictate", "Ask out loud", "Click the mic, say it, click again. Your words appear to check before sending."},
    {"confirm", "Nothing is written until you confirm",
     "Vorstel shows what it will record. Press Confirm to save it, or type a correction instead."},
    {"import", "Bring in a bank statement",
     "Choose a PDF, CSV or Excel statement and Vorstel reads the lines for you to check."},
    {"backup", "Your backups live here",
     "Vorstel backs up on its own. Open Backup below to save a copy elsewhere or restore one."},
}};

const TipText* tipOf(const QString& id) {
    for (const TipText& tip : kTips)
        if (id == toQString(tip.id)) return &tip;
    return nullptr;
}

bool tipsStarted = false;

}  // namespace

// Copies the process flag once, so a later startForProcess() does not reach an object already
// made.
FeatureTips::FeatureTips(Settings* settings, QObject* parent)
    : QObject(parent), settings_(settings), enabled_(tipsStarted) {}

void FeatureTips::startForProcess() { tipsStarted = !AccountingDatabase::isRunningUnderTest(); }

void FeatureTips::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    emit changed();
}

QStringList FeatureTips::stored() const {
    QStringList values;
    if (!settings_) return values;
    const auto json = settings_->jsonValue(kSettingsKey);
    if (!json || !json->is_array()) return values;
    // Entries that are not texts are skipped: ["ask", 3] reads as just "ask", and the next store()
    // writes the list without the 3.
    for (const auto& value : *json)
        if (value.is_string()) values << QString::fromStdString(value.get<std::string>());
    return values;
}

void FeatureTips::store(QStringList values) {
    if (!settings_) return;
    nlohmann::json array = nlohmann::json::array();
    for (const QString& value : values) array.push_back(value.toStdString());
    settings_->setJson(kSettingsKey, std::move(array));
    emit changed();
}

bool FeatureTips::isEligible(const QString& id) const {
    if (!enabled_ || !tipOf(id)) return false;
    const QStringList values = stored();
    if (values.contains(id)) return false;
    // With nothing stored, ask, dictate, confirm and backup pass; once "ask" and "+chatOpened" are
    // stored, dictate, confirm, import and backup do.
    return id != QLatin1String("import") || values.contains(toQString(kChatOpened));
}

QStringList FeatureTips::eligible() const {
    QStringList ids;
    for (const TipText& tip : kTips)
        if (isEligible(toQString(tip.id))) ids << toQString(tip.id);
    return ids;
}

QString FeatureTips::title(const QString& id) const {
    const TipText* tip = tipOf(id);
    return tip ? toQString(tip->title) : QString();
}

QString FeatureTips::message(const QString& id) const {
    const TipText* tip = tipOf(id);
    return tip ? toQString(tip->message) : QString();
}

void FeatureTips::invalidate(const QString& id) {
    // The marker "+chatOpened" is no tip id, so it cannot be added through here.
    if (!tipOf(id)) return;
    QStringList values = stored();
    if (values.contains(id)) return;
    values << id;
    store(std::move(values));
}

void FeatureTips::chatOpened() {
    QStringList values = stored();
    const QString opened = toQString(kChatOpened);
    if (values.contains(QStringLiteral("ask")) && values.contains(opened)) return;
    if (!values.contains(QStringLiteral("ask"))) values << QStringLiteral("ask");
    if (!values.contains(opened)) values << opened;
    // Both texts go in with one store(), so listeners hear one changed() rather than two.
    store(std::move(values));
}

void FeatureTips::dictated() { invalidate(QStringLiteral("dictate")); }

}  // namespace vorstel

#include "moc_FeatureTips.cpp"
