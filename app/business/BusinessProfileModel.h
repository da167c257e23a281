#pragma once
// BusinessProfileModel: the profile form: the name the book trades under, its contact details and
// tax number, its logo, whether it is a personal or a business book, its type and country; the
// digital business card, "Save Changes" and "Log out".
//
// - Every field writes its setting at each keystroke, exactly as typed. The form reads the
//   settings (and the mode from the store) afresh at each change, wherever it was made.
// - The header: the name, else "My Business" / "Personal Wallet"; under it "<type> · Owner" in
//   business use, "Personal Account" in personal use; the avatar's letter is the name's first, else
//   "B" / "P". The third contact field: "ABN" for "Australia", "PAN" for "Nepal" (exact text), none
//   for any other country.
// - "Personal" switches the book to personal use and sets the type to "Personal & Daily Life";
//   "Business" switches to business use and keeps the type. Both save, also when already current.
// - "Save Changes": the name (when not empty), the country and the type go into the store's
//   business in one change, which saves; the account service takes the same record; "Profile saved
//   successfully." shows for 2 seconds after each save.
// - The logo: the picked file goes through PictureImport (at most 512 pixels, a JPEG) and is kept
//   as Base64 text in its setting; a file that is no usable picture keeps the old logo and says
//   "That file isn't a picture Vorstel can use.". The file is read off the window's thread
//   (PhotoReading); another picked meanwhile is not taken.
// - "Log out" asks first; logging out writes a safety copy of the books first, and when that fails
//   nothing is erased and the form says so.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/AuthService.h"
#include "capture/BusinessCardService.h"
#endif
#include "business/BusinessScreenModel.h"
#include "people/PhotoReading.h"
#include "settings/BusinessCardModel.h"

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class DesktopSession;

class BusinessProfileModel : public vorstel::BusinessScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool personal READ personalMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    // The logo as a JPEG data address; empty without one.
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY changed)
    // True while a picked logo is being read.
    Q_PROPERTY(bool readingLogo READ readingLogo NOTIFY problemsChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(QString tradingName READ tradingName NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString country READ country NOTIFY changed)
    Q_PROPERTY(QString businessType READ businessType NOTIFY changed)
    // The type row's detail: "Personal & Daily Life" in personal use whatever is stored.
    Q_PROPERTY(QString typeDetail READ typeDetail NOTIFY changed)
    // "ABN", "PAN" or empty (no third field), and its value.
    Q_PROPERTY(QString taxLabel READ taxLabel NOTIFY changed)
    Q_PROPERTY(QString taxValue READ taxValue NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    // "Logged in as <e-mail>" while someone with an e-mail address is signed in; empty otherwise.
    Q_PROPERTY(QString signedInLine READ signedInLine NOTIFY changed)
    Q_PROPERTY(QString logoProblem READ logoProblem NOTIFY problemsChanged)
    Q_PROPERTY(QString logOutProblem READ logOutProblem NOTIFY problemsChanged)
    Q_PROPERTY(QString logOutMessage READ logOutMessage CONSTANT)
public:
    static constexpr int kSavedMilliseconds = 2000;
    static constexpr std::string_view kLogOutMessage =
        "Logging out erases all the books stored on this device: transactions, invoices, bills, customers, "
        "accounts and AI memory. A safety copy is saved in the backups folder first, and the start screen offers "
        "to restore it.";
    static constexpr std::string_view kLogOutFailed =
        "Vorstel couldn't write a safety copy of your books, so nothing was erased and you are still logged in.";
    static constexpr std::string_view kLogOutNotEmptied =
        "Vorstel couldn't empty the books file, so nothing was erased and you are still logged in. Quit Vorstel, "
        "open it again and try once more.";

    explicit BusinessProfileModel(QObject* parent = nullptr);
    explicit BusinessProfileModel(ScreenServices& services, QObject* parent = nullptr);

    // The sentence for a log-out that did not happen, with what to do when the backups know why
    // the safety copy could not be written.
    static QString logOutRefusal(DesktopSession& session, AuthService::LogOutOutcome outcome);

    QString title() const;
    QString displayName() const;
    QString subtitle() const;
    QString initial() const;
    QString logoSource() const;
    QString businessName() const;
    QString tradingName() const;
    QString email() const;
    QString phone() const;
    QString country() const;
    QString businessType() const;
    QString typeDetail() const;
    QString taxLabel() const;
    QString taxValue() const;
    bool saved() const { return saved_; }
    QString signedInLine() const;
    QString logoProblem() const { return logoProblem_; }
    QString logOutProblem() const { return logOutProblem_; }
    QString logOutMessage() const { return QString::fromUtf8(kLogOutMessage.data(), qsizetype(kLogOutMessage.size())); }

    // A keystroke in a field: "name", "trading", "email", "phone" or "tax" (the third field).
    Q_INVOKABLE void edit(const QString& field, const QString& text);
    Q_INVOKABLE void chooseMode(bool personal);
    Q_INVOKABLE void save();
    // Asks for a picture file; the answer goes to takeLogo.
    Q_INVOKABLE void chooseLogo();
    void takeLogo(const QUrl& file);
    bool readingLogo() const { return logo_.busy(); }
    Q_INVOKABLE void logOut();
    // Shows this profile's card on the business card sheet.
    Q_INVOKABLE void showCard(vorstel::BusinessCardModel* sheet) const;

    // The card of the profile as it is stored now.
    BusinessCardData card() const;
    // The settings key of the country's tax number on the card: the PAN for "Nepal", else the ABN.
    static std::string_view taxNumberKey(const QString& country);

signals:
    void savedChanged();
    void problemsChanged();

private:
    void setProblems(QString logo, QString logOut);

    bool saved_ = false;
    int saves_ = 0;
    QString logoProblem_;
    QString logOutProblem_;
    PhotoReading logo_{*this};
};

}  // namespace vorstel
