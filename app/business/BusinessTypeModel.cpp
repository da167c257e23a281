/*
 * Lists the business types with the stored one marked, and applies a choice in a fixed order: the
 * book's use in the store, then the type setting, then the account's record. A refusal at the
 * first step becomes the error text and stops the rest.
 */
#include "business/BusinessTypeModel.h"

#include "business/BusinessType.h"
#include "store/settings/SettingsOperations.h"

#include <QVariantMap>

namespace vorstel {

BusinessTypeModel::BusinessTypeModel(QObject* parent)
    : BusinessScreenModel({std::string(businesstype::kSettingKey), std::string(businesstype::kDescriptionKey)},
                          parent) {}

BusinessTypeModel::BusinessTypeModel(ScreenServices& services, QObject* parent) : BusinessTypeModel(parent) {
    setServices(&services);
}

QString BusinessTypeModel::stored() const { return text(businesstype::kSettingKey, businesstype::kDefaultText); }

// Selection compares texts, so a stored text that matches no type leaves every row unselected.
QVariantList BusinessTypeModel::rows() const {
    const QString current = stored();
    QVariantList list;
    for (BusinessType type : businesstype::kAll) {
        const std::string_view title = businesstype::text(type);
        const QString shown = QString::fromUtf8(title.data(), qsizetype(title.size()));
        list << QVariantMap{{QStringLiteral("title"), shown},
                            {QStringLiteral("selected"), shown == current},
                            {QStringLiteral("personal"), type == BusinessType::personal}};
    }
    return list;
}

// Unknown text counts as "Other": a stored "Bakery" gives no type, falls back to other and returns
// true. A setting never written reads as the personal type and returns false.
bool BusinessTypeModel::describing() const {
    return businesstype::fromText(stored().toStdString()).value_or(BusinessType::other) == BusinessType::other;
}

QString BusinessTypeModel::description() const { return text(businesstype::kDescriptionKey); }

// The row is an index into kAll, the same order rows() lists them in.
void BusinessTypeModel::choose(int row) {
    if (!services() || row < 0 || row >= int(businesstype::kAll.size())) return;
    const BusinessType type = businesstype::kAll[std::size_t(row)];
    // The books first: a refused switch leaves the stored type as it was, so the type and the
    // book's use never disagree.
    const StoreResult switched = SettingsOperations(services()->store()).setUsageMode(businesstype::usageMode(type));
    if (!switched) {
        const std::optional<std::string> reason = services()->store().readOnlyReason();
        // The store's own reason is preferred when it is read-only. The namespace is spelled out
        // because the member description() would otherwise hide the function.
        const std::string text = switched.error() == StoreRefusal::readOnly && reason
                                     ? *reason
                                     : std::string(vorstel::description(switched.error()));
        error_ = QString::fromStdString(text);
        emit changed();
        return;
    }
    error_.clear();
    // Written even when it is the stored text already, and the store saves again.
    services()->settings().setText(businesstype::kSettingKey, std::string(businesstype::text(type)));
    adoptStoreBusiness();
    // Clearing the error is no settings change, so it is announced here.
    emit changed();
}

void BusinessTypeModel::describe(const QString& text) { setText(businesstype::kDescriptionKey, text); }

}  // namespace vorstel

#include "moc_BusinessTypeModel.cpp"
