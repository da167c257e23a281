/*
 * Serves the profile form straight from the settings: each getter looks its key up when called and
 * edit writes a keystroke back, so no field text is held here. Saving copies the name, country and
 * type into the store's business, after which adoptStoreBusiness passes that record on to the
 * signed-in account. The object's own state is small: the saved notice with its counter, the two
 * problem sentences and the picture reader. Reading a logo and logging out both answer through
 * callbacks, which check what still exists before they touch the form.
 */
#include "business/BusinessProfileModel.h"

#include "business/BusinessType.h"
#include "kit/JsonCoding.h"
#include "people/PersonPhoto.h"
#include "settings/BusinessCardModel.h"
#include "shell/DesktopSession.h"
#include "store/settings/SettingsOperations.h"

#include <QPointer>
#include <QTimer>

namespace vorstel {

namespace {

// Makes an empty field no value at all, so the card leaves the entry unset. Text of spaces only
// still counts as filled.
std::optional<std::string> filledProfileText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

}  // namespace

BusinessProfileModel::BusinessProfileModel(QObject* parent)
    : BusinessScreenModel({std::string(kNameKey), std::string(kTradingNameKey), std::string(kEmailKey),
                           std::string(kPhoneKey), std::string(kAbnKey), std::string(kPanKey), std::string(kAddressKey),
                           std::string(kWebsiteKey), std::string(kLogoKey),
                           std::string(AccountingStore::kSelectedCountryKey), std::string(businesstype::kSettingKey)},
                          parent) {}

// Delegating first means the base and all members are built before the services are set.
BusinessProfileModel::BusinessProfileModel(ScreenServices& services, QObject* parent) : BusinessProfileModel(parent) {
    setServices(&services);
}

QString BusinessProfileModel::title() const {
    return personalMode() ? QStringLiteral("Personal Profile") : QStringLiteral("Business Profile");
}

QString BusinessProfileModel::businessName() const { return text(kNameKey); }
QString BusinessProfileModel::tradingName() const { return text(kTradingNameKey); }
QString BusinessProfileModel::email() const { return text(kEmailKey); }
QString BusinessProfileModel::phone() const { return text(kPhoneKey); }
// A country never written reads as "Australia", so a new book gets the "ABN" label and the ABN
// key.
QString BusinessProfileModel::country() const { return text(AccountingStore::kSelectedCountryKey, "Australia"); }
QString BusinessProfileModel::businessType() const {
    return text(businesstype::kSettingKey, businesstype::kDefaultText);
}

QString BusinessProfileModel::displayName() const {
    const QString name = businessName();
    if (!name.isEmpty()) return name;
    return personalMode() ? QStringLiteral("Personal Wallet") : QStringLiteral("My Business");
}

QString BusinessProfileModel::subtitle() const {
    return personalMode() ? QStringLiteral("Personal Account") : businessType() + QStringLiteral(" \u00B7 Owner");
}

QString BusinessProfileModel::initial() const {
    const QString name = businessName();
    if (!name.isEmpty()) return name.left(1).toUpper();
    return personalMode() ? QStringLiteral("P") : QStringLiteral("B");
}

// The decoding is only a test: text that isn't valid Base64 gives an empty address, and good text
// is handed on as stored, without encoding it again.
QString BusinessProfileModel::logoSource() const {
    const std::string stored = text(kLogoKey).toStdString();
    if (stored.empty() || !json::base64Decode(stored)) return {};
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromStdString(stored);
}

QString BusinessProfileModel::typeDetail() const {
    // Passing data() without a length relies on kDefaultText viewing a whole string literal, which
    // ends in a null character.
    return personalMode() ? QString::fromUtf8(businesstype::kDefaultText.data()) : businessType();
}

QString BusinessProfileModel::taxLabel() const {
    const QString place = country();
    if (place == QLatin1String("Australia")) return QStringLiteral("ABN");
    if (place == QLatin1String("Nepal")) return QStringLiteral("PAN");
    return {};
}

// Label and key are decided apart. For "India" taxLabel is empty and edit ignores the "tax" field,
// yet this still returns the ABN key, so taxValue and the card read whatever is stored there.
std::string_view BusinessProfileModel::taxNumberKey(const QString& country) {
    return country == QLatin1String("Nepal") ? kPanKey : kAbnKey;
}

QString BusinessProfileModel::taxValue() const { return text(taxNumberKey(country())); }

QString BusinessProfileModel::signedInLine() const {
    const AuthService* auth = services() ? services()->auth() : nullptr;
    // A local user without an e-mail address has nothing to show after "Logged in as".
    if (!auth || !auth->currentUser() || auth->currentUser()->email.empty()) return {};
    return QStringLiteral("Logged in as ") + QString::fromStdString(auth->currentUser()->email);
}

// The tax text goes to the key of the country set at that moment, so changing from "Nepal" to
// "Australia" leaves the typed PAN under its own key. An unknown field name does nothing.
void BusinessProfileModel::edit(const QString& field, const QString& typed) {
    if (field == QLatin1String("name")) setText(kNameKey, typed);
    else if (field == QLatin1String("trading")) setText(kTradingNameKey, typed);
    else if (field == QLatin1String("email")) setText(kEmailKey, typed);
    else if (field == QLatin1String("phone")) setText(kPhoneKey, typed);
    else if (field == QLatin1String("tax") && !taxLabel().isEmpty()) setText(taxNumberKey(country()), typed);
}

void BusinessProfileModel::chooseMode(bool personal) {
    if (!services()) return;
    (void)SettingsOperations(services()->store())
        .setUsageMode(personal ? AppUsageMode::personal : AppUsageMode::business);
    if (personal) services()->settings().setText(businesstype::kSettingKey, std::string(businesstype::kDefaultText));
    // Comes after the switch because it copies the use from the store's current business.
    adoptStoreBusiness();
}

void BusinessProfileModel::save() {
    if (!services()) return;
    AccountingStore& store = services()->store();
    // A copy of the whole record, so the parts this form doesn't edit go back unchanged.
    Business business = store.currentBusiness();
    // An empty name keeps the stored one.
    if (!businessName().isEmpty()) business.name = businessName().toStdString();
    business.country = country().toStdString();
    business.businessType = businessType().toStdString();
    // A refused update ends here: the account's record stays as it was and no saved notice
    // appears.
    if (!SettingsOperations(store).updateBusiness(business)) return;
    adoptStoreBusiness();
    saved_ = true;
    const int save = ++saves_;
    emit savedChanged();
    // Each save keeps the notice for its own 2 seconds.
    QTimer::singleShot(kSavedMilliseconds, this, [this, save] {
        // Only the newest save may hide the notice. With saves at 0 and 1500 ms, the first timer
        // fires at 2000 holding 1 while saves_ is 2 and does nothing; the second clears the notice
        // at 3500.
        if (save != saves_) return;
        saved_ = false;
        emit savedChanged();
    });
}

void BusinessProfileModel::chooseLogo() {
    if (!services()) return;
    FileRequest request = PersonPhoto::request();
    request.title = QStringLiteral("Choose a logo");
    services()->files().chooseFile(this, request, [this](const QUrl& file) { takeLogo(file); });
}

void BusinessProfileModel::takeLogo(const QUrl& file) {
    if (!services()) return;
    const bool started = logo_.read(file, [this](PhotoReading::Kept kept) {
        // readingLogo is notified through problemsChanged, so the signal is sent here even when
        // both sentences stay the same and setProblems would keep quiet.
        emit problemsChanged();
        if (!services()) return;
        // Returns before the logo setting is written, so the old picture stays. The log-out
        // sentence is passed back in unchanged, as setProblems replaces both.
        if (!kept) return setProblems(kept.error(), logOutProblem_);
        setProblems({}, logOutProblem_);
        setText(kLogoKey, QString::fromStdString(json::base64Encode(kept.value())));
    });
    // Tells the view that readingLogo may have changed; a file that wasn't taken changes nothing
    // and sends nothing.
    if (started) emit problemsChanged();
}

void BusinessProfileModel::logOut() {
    DesktopSession* const desk = session();
    if (!desk) return;
    // The form may be closed before the answer arrives. The pointer is null by then and the
    // callback leaves without touching it.
    QPointer<BusinessProfileModel> self(this);
    desk->auth().logOut(desk->workspaceBooks(), [self, desk](AuthService::LogOutOutcome outcome) {
        if (!self || outcome == AuthService::LogOutOutcome::ended) return;
        self->setProblems(self->logoProblem_, logOutRefusal(*desk, outcome));
    });
}

// Any outcome but noSafetyCopy gets the sentence about the books file, so a caller must filter out
// `ended` first, as logOut does. Without an archive to explain the failed copy, the plain sentence
// is used.
QString BusinessProfileModel::logOutRefusal(DesktopSession& session, AuthService::LogOutOutcome outcome) {
    if (outcome == AuthService::LogOutOutcome::noSafetyCopy) {
        const BackupArchive* archive = session.archive();
        return QString::fromStdString(archive ? archive->safetyCopyRefusal(kLogOutFailed) : std::string(kLogOutFailed));
    }
    return QString::fromUtf8(kLogOutNotEmptied.data(), qsizetype(kLogOutNotEmptied.size()));
}

void BusinessProfileModel::showCard(BusinessCardModel* sheet) const {
    if (sheet) sheet->setCard(card());
}

BusinessCardData BusinessProfileModel::card() const {
    BusinessCardData card;
    card.name = businessName().isEmpty() ? std::string("My Business") : businessName().toStdString();
    // The names cross over here: the card's businessName is the trading name, while its name is
    // the business name.
    card.businessName = filledProfileText(tradingName());
    card.titleOrRole = businessType().toStdString();
    card.phone = filledProfileText(phone());
    card.email = filledProfileText(email());
    // The signed-in address only stands in when the profile's own e-mail field is empty.
    if (!card.email && services() && services()->auth() && services()->auth()->currentUser() &&
        !services()->auth()->currentUser()->email.empty())
        card.email = services()->auth()->currentUser()->email;
    card.address = filledProfileText(text(kAddressKey));
    card.website = filledProfileText(text(kWebsiteKey));
    card.taxIdentifier = filledProfileText(text(taxNumberKey(country())));
    const std::string logo = text(kLogoKey).toStdString();
    // The card takes the decoded picture bytes, unlike logoSource, which passes on the Base64
    // text.
    if (!logo.empty()) card.avatarData = json::base64Decode(logo);
    return card;
}

// Sets both sentences at once, so a caller changing one passes the other's current value. An
// unchanged pair sends no signal.
void BusinessProfileModel::setProblems(QString logo, QString logOut) {
    if (logo == logoProblem_ && logOut == logOutProblem_) return;
    logoProblem_ = std::move(logo);
    logOutProblem_ = std::move(logOut);
    emit problemsChanged();
}

}  // namespace vorstel

#include "moc_BusinessProfileModel.cpp"
