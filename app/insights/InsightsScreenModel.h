#pragma once
// InsightsScreenModel: what the report and insight screens share: the services they read the books
// through, one `changed` after every burst of changes to the books (and to the settings the screen
// names), and the two ways the ledger leaves a screen: "Save as…" (the window's save dialog, then an
// atomic write) and "Copy" (the desktop's clipboard). Both take the ledger from the books in one
// short step and build its text on the ledger worker (BookLedger.h), so that long books never hold
// up the window; `saving` while a save runs, when no second save starts (a copy asked meanwhile
// follows it on the worker, and a second copy is not taken while one runs). A failed save or copy
// raises the result alert, which says why and that the books are untouched; a saved file or a copy
// is said in `notice`. A screen given no services (hidden) shows nothing and follows nothing.
//
// The figures are properties worked out afresh from the books each time they are read; nothing is
// kept between draws.
//
// Thread-safety: GUI thread only.

#include "controls/ScreenWork.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InsightsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the report and insight screens")
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // The result alert: shown while the title is not empty.
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
    // Where the last save went, or that the copy is on the clipboard; empty before one.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // From a save or copy of the ledger until its outcome is back.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    ~InsightsScreenModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString alertTitle() const { return alertTitle_; }
    QString alertMessage() const { return alertMessage_; }
    QString notice() const { return notice_; }
    bool saving() const { return saving_; }
    bool copying() const { return copying_; }

    Q_INVOKABLE void closeAlert();

    // Takes the ledger from the books as they are now and writes it to `file` (atomically) on the
    // ledger worker, then says how it went; the answer of the save dialog. Nothing while saving.
    void writeLedger(const QUrl& file);

signals:
    void servicesChanged();
    // The books (or a setting the screen reads) changed: every figure reads afresh.
    void changed();
    void alertChanged();
    void noticeChanged();
    void savingChanged();

protected:
    // The screen was given other services (or none): what it kept of the last showing goes.
    virtual void forget() {}
    InsightsScreenModel(std::set<std::string, std::less<>> settingKeys, QObject* parent);

    // Asks where to save the ledger, proposing `suggestedName`, then writes it (writeLedger).
    void saveLedgerAs(const QString& dialogTitle, const QString& suggestedName);
    // Builds the ledger's text on the ledger worker and puts it on the clipboard once it is back;
    // `what` names it in the notice ("The ledger").
    void copyLedgerText(const QString& what);
    // Puts the text on the clipboard and says so.
    void copyText(const QString& what, const std::string& text);
    void showAlert(QString title, QString message);
    void setNotice(QString notice);
    void setSaving(bool saving);

private:
    void unsubscribe();

    ScreenServices* services_ = nullptr;
    std::set<std::string, std::less<>> settingKeys_;
    QMetaObject::Connection watch_;
    Settings::SubscriptionToken settingsToken_ = 0;
    Settings* subscribed_ = nullptr;
    QString alertTitle_;
    QString alertMessage_;
    QString notice_;
    bool saving_ = false;
    bool copying_ = false;
    ScreenWork ledgerWork_;
};

}  // namespace vorstel
