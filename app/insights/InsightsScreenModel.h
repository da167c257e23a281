#pragma once
// InsightsScreenModel: what the report and insight screens share: the services they read the books
// through, one `changed` after every burst of changes to the books (and to the settings the screen
// names), and the two ways a text leaves a screen: "Save as…" (the window's save dialog, then an
// atomic write) and "Copy" (the desktop's clipboard). A failed save or copy raises the result
// alert, which says why and that the books are untouched; a saved file or a copy is said in
// `notice`. A screen given no services (hidden) shows nothing and follows nothing.
//
// The figures are properties worked out afresh from the books each time they are read; nothing is
// kept between draws.
//
// Thread-safety: GUI thread only.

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

public:
    ~InsightsScreenModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString alertTitle() const { return alertTitle_; }
    QString alertMessage() const { return alertMessage_; }
    QString notice() const { return notice_; }

    Q_INVOKABLE void closeAlert();

    // Writes `text` to `file` (atomically) and says how it went; the answer of the save dialog.
    void writeText(const QUrl& file, const std::string& text);

signals:
    void servicesChanged();
    // The books (or a setting the screen reads) changed: every figure reads afresh.
    void changed();
    void alertChanged();
    void noticeChanged();

protected:
    // The screen was given other services (or none): what it kept of the last showing goes.
    virtual void forget() {}
    InsightsScreenModel(std::set<std::string, std::less<>> settingKeys, QObject* parent);

    // Asks where to save, proposing `suggestedName`, then writes what `text` gives at that moment.
    void saveTextAs(const QString& dialogTitle, const QString& suggestedName, const QString& filter,
                    std::function<std::string()> text);
    // Puts the text on the clipboard; `what` names it in the notice ("The ledger").
    void copyText(const QString& what, const std::string& text);
    void showAlert(QString title, QString message);
    void setNotice(QString notice);
    // Every active transaction of the books, whatever its date, as CSV (transactionsCsv).
    std::string ledgerCsv() const;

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
};

}  // namespace vorstel
