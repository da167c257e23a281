#pragma once
// BusinessScreenModel: what the business screens share: the settings panels' reading and writing of
// settings by key (SettingsPanelModel), redrawn on any change of the books as well (the usage
// mode, the business record, the syncing state), and the one step that keeps the account
// service's business records equal to the store's after a change of the profile.
//
// Thread-safety: GUI thread only.

#include "settings/SettingsPanelModel.h"

#include <QMetaObject>
#include <QObject>

#include <set>
#include <string>

namespace vorstel {

class BusinessScreenModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    // The profile settings the business screens read.
    static constexpr std::string_view kNameKey = "vorstel_biz_name";
    static constexpr std::string_view kTradingNameKey = "vorstel_trading_name";
    static constexpr std::string_view kEmailKey = "vorstel_biz_email";
    static constexpr std::string_view kPhoneKey = "vorstel_biz_phone";
    static constexpr std::string_view kAbnKey = "vorstel_biz_abn";
    static constexpr std::string_view kPanKey = "vorstel_biz_pan";
    static constexpr std::string_view kVatKey = "vorstel_biz_vat";
    static constexpr std::string_view kAddressKey = "vorstel_biz_address";
    static constexpr std::string_view kWebsiteKey = "vorstel_biz_website";
    static constexpr std::string_view kLogoKey = "vorstel_biz_logo_data_b64";

    bool personalMode() const;

protected:
    BusinessScreenModel(std::set<std::string, std::less<>> keys, QObject* parent);
    ~BusinessScreenModel() override;

    // The store's business went through a profile change: the account service's current business
    // takes the same name, country, type and use (in its list of businesses and as its current
    // one), so a backup carries them. Nothing while nobody is signed in.
    void adoptStoreBusiness();

private:
    void servicesSet() override;
    virtual void booksChanged() {}

    QMetaObject::Connection bridgeConnection_;
};

}  // namespace vorstel
