#pragma once
// OnboardingModel: the start screen shown while nobody is signed in. "Start locally" makes a local
// business workspace over empty books; when the books already hold records it first asks whether to
// open them ("Open existing books") or to leave ("Cancel"). Restoring a backup and the cloud
// account come later: their buttons are not offered while `restoreAvailable` and `cloudAvailable`
// are false. Books that cannot be trusted (damaged, failing their integrity check, written by a
// newer version) show the shell's banner here too, as they stood when the screen was made.
//
// Thread-safety: GUI thread only.

#include "shell/RowListModel.h"
#include "shell/ShellModel.h"

#include <QObject>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class DesktopSession;

class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* promises READ promises CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(bool restoreAvailable READ restoreAvailable CONSTANT)
    Q_PROPERTY(bool cloudAvailable READ cloudAvailable CONSTANT)
    Q_PROPERTY(bool existingBooksShown READ existingBooksShown NOTIFY existingBooksShownChanged)
    Q_PROPERTY(QString existingBooksTitle READ existingBooksTitle CONSTANT)
    Q_PROPERTY(QString existingBooksMessage READ existingBooksMessage NOTIFY existingBooksShownChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible CONSTANT)
    Q_PROPERTY(QString bannerSymbol READ bannerSymbol CONSTANT)
    Q_PROPERTY(QString bannerText READ bannerText CONSTANT)
public:
    static constexpr std::string_view kFirstRunPendingKey = "vorstel_first_run_pending";

    // The session outlives the model.
    explicit OnboardingModel(DesktopSession& session, QObject* parent = nullptr);

    QString headline() const { return QStringLiteral("Your business money, looked after."); }
    // symbol, text
    RowListModel* promises() { return &promises_; }
    QString note() const;
    bool restoreAvailable() const { return false; }
    bool cloudAvailable() const { return false; }

    // At least one transaction, invoice, bill or contact.
    bool booksHaveRecords() const;

    // The "Start locally" button.
    Q_INVOKABLE void startLocallyPressed();
    // The alert's buttons.
    Q_INVOKABLE void openExistingBooks();
    Q_INVOKABLE void cancelExistingBooks();

    bool existingBooksShown() const { return existingBooksShown_; }
    QString existingBooksTitle() const;
    QString existingBooksMessage() const;

    bool bannerVisible() const { return banner_.has_value(); }
    QString bannerSymbol() const { return banner_ ? banner_->symbol : QString(); }
    QString bannerText() const { return banner_ ? banner_->text : QString(); }

signals:
    void existingBooksShownChanged();

private:
    void startLocally();
    void reloadBooks();
    void setExistingBooksShown(bool shown);

    DesktopSession& session_;
    RowListModel promises_;
    bool existingBooksShown_ = false;
    std::optional<ShellModel::Banner> banner_;
};

}  // namespace vorstel
