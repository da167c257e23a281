#pragma once
// ProfilePanelModel: the Profile panel's seven fields ("Business name", "Trading name", "ABN",
// "Email", "Phone", "Address", "Website"). The third is the number the invoices print after the
// book's identifier label, and is named by it: "ABN" in Australia, "CRN / VAT" in the United
// Kingdom, "EIN" in the United States; "Tax ID" in Nepal, whose invoices print the PAN and VAT
// number of the country settings instead.
//
// The six that the business record also holds start from the open business (its name, trading
// name, ABN, e-mail, phone and address), since the settings may belong to another workspace; the
// website, which the record has no field for, starts from its setting. Each edit writes its setting
// at once, exactly as typed, and marks the field edited.
//
// When the panel leaves the screen (`finish`), only the edited fields are copied into the business,
// cleaned of white space and line breaks at both ends: a cleaned business name replaces the name
// only when it is not empty; any other cleaned field replaces its value, or clears it when empty.
// One store change carries them all; nothing edited writes nothing. The website stays a setting.
//
// `card` is the business card of what the fields hold now (BusinessCardService).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/AuthService.h"
#include "capture/BusinessCardService.h"
#endif
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ProfilePanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    // The field labels, in panel order (each also its placeholder).
    Q_PROPERTY(QStringList labels READ labels NOTIFY valuesChanged)
    Q_PROPERTY(QStringList values READ values NOTIFY valuesChanged)
public:
    // The business profile's keys, which a log-out clears.
    static constexpr const auto& kKeys = AuthService::businessProfileKeys;
    static constexpr int kWebsite = 6;

    explicit ProfilePanelModel(QObject* parent = nullptr);
    explicit ProfilePanelModel(ScreenServices& services, QObject* parent = nullptr);

    QStringList labels() const;
    QStringList values() const { return values_; }

    // An edit of field `index` (in `labels` order): its setting takes the text at once.
    Q_INVOKABLE void edit(int index, const QString& text);
    // The panel leaves the screen: the edited fields go into the business (see above). Runs once.
    Q_INVOKABLE void finish();
    // The card the fields make: the business name as the name, the trading name as the business
    // line, the ABN as the tax number; empty fields are left out.
    BusinessCardData card() const;

signals:
    void valuesChanged();

private:
    void servicesSet() override;

    QStringList values_;
    std::array<bool, 7> edited_{};
    bool finished_ = false;
};

}  // namespace vorstel
