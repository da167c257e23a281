#pragma once
// ShellModel: the desktop shell's state and rules: which page shows, the sidebar (its rows and
// whether it is collapsed), the right-hand detail panel, the assistant drawer, the new-entry
// workbench, the invoice builder, the new-bill form, the feedback sheet and the banner across the
// top. Opening one of the overlays closes the ones it excludes, and a change of page closes the
// panel, the drawer, the workbench and the builder and clears every selection; see the setters.
//
// Page requests from elsewhere in the application ("Expenses" meaning the transactions page)
// arrive through the navigation coordinator and are cleared once acted on; a name that is no page
// title is left standing.
//
// Thread-safety: GUI thread only.

// moc reads only the Qt parts; the core headers pull in library headers it cannot parse.
#ifndef Q_MOC_RUN
#include "accounts/AppIntentCoordinator.h"
#include "platform/Settings.h"
#endif
#include "shell/RowListModel.h"
#include "shell/StoreBridge.h"
#include "sync/BackupArchive.h"

#include <QObject>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AgentRequestPoll;
class MainQueue;

class ShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString section READ section WRITE selectSection NOTIFY sectionChanged)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)
    Q_PROPERTY(int sidebarWidth READ sidebarWidth NOTIFY collapsedChanged)
    Q_PROPERTY(QString sidebarToggleHelp READ sidebarToggleHelp NOTIFY collapsedChanged)
    Q_PROPERTY(vorstel::RowListModel* sidebarRows READ sidebarRows CONSTANT)
    Q_PROPERTY(QString businessName READ businessName NOTIFY storeStateChanged)
    Q_PROPERTY(bool showAI READ showAI WRITE setShowAI NOTIFY overlaysChanged)
    Q_PROPERTY(bool addingTx READ addingTx WRITE setAddingTx NOTIFY overlaysChanged)
    // The tab the workbench shows when it opens: "Money out" unless a link asked for money in.
    Q_PROPERTY(QString workbenchTab READ workbenchTab NOTIFY overlaysChanged)
    Q_PROPERTY(bool addingInvoice READ addingInvoice WRITE setAddingInvoice NOTIFY overlaysChanged)
    Q_PROPERTY(bool newBill READ newBill WRITE setNewBill NOTIFY overlaysChanged)
    Q_PROPERTY(bool showFeedback READ showFeedback WRITE setShowFeedback NOTIFY overlaysChanged)
    // The statement import sheet is open (from the transactions page, the workbench or the start).
    Q_PROPERTY(bool importingStatement READ importingStatement WRITE setImportingStatement NOTIFY overlaysChanged)
    // The credit-note or write-off sheet, over the window, for the invoice with this id; empty while
    // it is closed. Made anew at every opening.
    Q_PROPERTY(QString creditInvoice READ creditInvoice NOTIFY overlaysChanged)
    Q_PROPERTY(bool creditWriteOff READ creditWriteOff NOTIFY overlaysChanged)
    // The statement sheet, over the window, for the customer of this name; empty while it is closed.
    Q_PROPERTY(QString statementClient READ statementClient NOTIFY overlaysChanged)
    Q_PROPERTY(QString selectedTx READ selectedTx WRITE setSelectedTx NOTIFY overlaysChanged)
    Q_PROPERTY(QString selectedInvoice READ selectedInvoice WRITE setSelectedInvoice NOTIFY overlaysChanged)
    Q_PROPERTY(QString selectedBill READ selectedBill WRITE setSelectedBill NOTIFY overlaysChanged)
    Q_PROPERTY(QString drill READ drill WRITE setDrill NOTIFY overlaysChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY overlaysChanged)
    Q_PROPERTY(int assistantEntryForm READ assistantEntryForm NOTIFY overlaysChanged)
    Q_PROPERTY(bool companionOn READ companionOn NOTIFY overlaysChanged)
    // Following mode, switched by a long press on a companion character.
    Q_PROPERTY(bool following READ following WRITE setFollowing NOTIFY overlaysChanged)
    // The walker stands at a field (it keeps its value while the walker is not shown).
    Q_PROPERTY(bool petAtField READ petAtField WRITE setPetAtField NOTIFY overlaysChanged)
    // True while the books' whole check runs after opening (changes made meanwhile wait for it).
    Q_PROPERTY(bool checkingBooks READ checkingBooks NOTIFY storeStateChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY storeStateChanged)
    Q_PROPERTY(QString bannerSymbol READ bannerSymbol NOTIFY storeStateChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY storeStateChanged)
    // What the banner's "Learn more" explains; empty when the banner has no such link.
    Q_PROPERTY(QString bannerLearnMoreTitle READ bannerLearnMoreTitle NOTIFY storeStateChanged)
    Q_PROPERTY(QString bannerLearnMoreText READ bannerLearnMoreText NOTIFY storeStateChanged)
    // The banner asks whether the person recorded the entries kept out of the chain (its sentence
    // gives their number and total); it then offers to confirm or disown them.
    Q_PROPERTY(bool bannerAsksConfirmation READ bannerAsksConfirmation NOTIFY storeStateChanged)
    // "I recorded it" for one waiting entry, "I recorded them" for more.
    Q_PROPERTY(QString bannerConfirmTitle READ bannerConfirmTitle NOTIFY storeStateChanged)
    Q_PROPERTY(bool invoicesArea READ invoicesArea NOTIFY sectionChanged)
public:
    static constexpr std::string_view kCollapsedKey = "vorstel_mac_sidebar_collapsed";
    static constexpr std::string_view kCompanionKey = "vorstel_companion_on";
    static constexpr int kSidebarWidth = 232;
    static constexpr int kCollapsedSidebarWidth = 64;
    static constexpr std::string_view kIntegrityBanner =
        "Your books failed their integrity check, so they are read-only. Nothing was changed or repaired. Restore "
        "the latest backup from Settings \u2192 Backup & export; the safety copies in Documents/Backups are "
        "untouched.";
    // Without a keyring: what to do, said last in the banner, and what its "Learn more" explains.
    static constexpr std::string_view kKeyringAdvice = "Unlock or install your desktop's keyring, then reopen Vorstel.";
    static constexpr std::string_view kBackupsPausedToo = "Automatic backups are paused too.";
    // While the books are read again (another business opened): changes wait until they are.
    static constexpr std::string_view kOpeningBanner = "Opening your books… Changes can be made once they are open.";
    static constexpr std::string_view kKeyFileTitle = "Keeping the key in a file";
    static constexpr std::string_view kKeyFileExplanation =
        "Vorstel keeps the key that protects your books in your desktop's keyring. On a computer without one, it can "
        "keep the key in a file beside your books instead: quit Vorstel, then start it with the environment variable "
        "VORSTEL_SECRET_STORE set to file. Only your user account can read that file, but anyone who copies your "
        "books folder gets the key with it.";

    struct Section {
        const char* title;  // also the name page requests use
        const char* icon;
    };
    // The twelve pages (DesktopPage), in their fixed order, with their sidebar icons.
    static const std::vector<Section>& sections();
    // Sidebar groups: title and the titles of their pages, in sidebar order.
    static const std::vector<std::pair<const char*, QStringList>>& groups();

    ShellModel(StoreBridge& bridge, Settings& settings, AppIntentCoordinator& coordinator, QObject* parent = nullptr);
    ~ShellModel() override;

    // The navigation coordinator the shell takes page requests from; pages read theirs there too.
    AppIntentCoordinator& coordinator() const { return coordinator_; }

    QString section() const { return section_; }
    // Shows the page with that title; an unknown title changes nothing.
    Q_INVOKABLE void selectSection(const QString& title);
    Q_INVOKABLE QString iconFor(const QString& title) const;
    // A backup file the person picked in the window to import: handed on as one opened from
    // outside is (`backupFileChosen`, which the root model takes).
    Q_INVOKABLE void importBackupFile(const QString& path) { emit backupFileChosen(path); }
    // The sidebar row of `title` shows selected (the Invoices row also for Quotes and Recurring).
    Q_INVOKABLE bool rowSelected(const QString& title) const;
    bool invoicesArea() const;

    bool collapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed);
    Q_INVOKABLE void toggleCollapsed() { setCollapsed(!collapsed_); }
    int sidebarWidth() const { return collapsed_ ? kCollapsedSidebarWidth : kSidebarWidth; }
    QString sidebarToggleHelp() const;
    // kind ("group", "divider" or "row"), title (the page), label (what the row shows: the tax
    // page's in the words of the book's tax system, "VAT & Tax"), icon, selected.
    RowListModel* sidebarRows() { return &sidebarRows_; }

    QString businessName() const;

    bool showAI() const { return showAI_; }
    bool addingTx() const { return addingTx_; }
    bool addingInvoice() const { return addingInvoice_; }
    bool newBill() const { return newBill_; }
    bool showFeedback() const { return showFeedback_; }
    bool importingStatement() const { return importingStatement_; }
    QString creditInvoice() const { return creditInvoice_; }
    bool creditWriteOff() const { return creditWriteOff_; }
    QString statementClient() const { return statementClient_; }
    // Opens the credit-note sheet (or, with `writeOff`, the write-off sheet) for an invoice.
    Q_INVOKABLE void openCreditSheet(const QString& invoiceId, bool writeOff);
    // Opens the statement sheet for a customer name.
    Q_INVOKABLE void openStatement(const QString& clientName);
    // Closes the credit or statement sheet.
    Q_INVOKABLE void closeBookSheet();
    QString selectedTx() const { return selectedTx_; }
    QString selectedInvoice() const { return selectedInvoice_; }
    QString selectedBill() const { return selectedBill_; }
    QString drill() const { return drill_; }
    void setShowAI(bool value);
    // Opening by setting the flag shows "Money out".
    void setAddingTx(bool value);
    QString workbenchTab() const { return workbenchTab_; }
    // Opens the workbench on `tab` ("Money out" or "Money in"), or turns an open one to it.
    Q_INVOKABLE void openWorkbench(const QString& tab);
    void setAddingInvoice(bool value);
    void setNewBill(bool value);
    void setShowFeedback(bool value);
    // Opening the import sheet closes the assistant drawer.
    void setImportingStatement(bool value);
    void setSelectedTx(const QString& id);
    void setSelectedInvoice(const QString& id);
    void setSelectedBill(const QString& id);
    void setDrill(const QString& drill);
    Q_INVOKABLE void toggleAI() { setShowAI(!showAI_); }
    // The workbench's way to the bills page: closes the workbench and opens the new-bill form there.
    Q_INVOKABLE void workbenchOpensBills();

    bool hasDetail() const;
    // 1: the sidebar companion; 2: the placeholder row (companion away at a field); 3: the plain row.
    int assistantEntryForm() const;
    // The companion is switched on (the sidebar's assistant row then shows it in every form).
    bool companionOn() const;
    void setCompanionAway(bool following, bool atField);
    bool following() const { return following_; }
    void setFollowing(bool following) { setCompanionAway(following, petAtField_); }
    bool petAtField() const { return petAtField_; }
    void setPetAtField(bool atField) { setCompanionAway(following_, atField); }

    bool checkingBooks() const;
    bool bannerVisible() const { return banner().has_value(); }
    QString bannerSymbol() const;
    QString bannerText() const;
    QString bannerLearnMoreTitle() const;
    QString bannerLearnMoreText() const;
    bool bannerAsksConfirmation() const;
    QString bannerConfirmTitle() const;
    // The person's answer to that question: the entries are linked, or reported as not recorded here.
    Q_INVOKABLE void confirmWaitingEntries();
    Q_INVOKABLE void disownWaitingEntries();

    struct Banner {
        QString symbol;
        QString text;
        QString learnMoreTitle;
        QString learnMoreText;
    };
    // The one banner due: the integrity sentence while the books are read-only after a failed
    // check, else the save error (even an empty one), else the notice of a chain check that could
    // not run (no ledger key, another key), else none.
    // The automatic backups' notice (their pause, or what went wrong with the last daily one) is
    // said after whichever of these is shown, or alone. When no keyring is the cause (of the notice
    // or of the pause), the banner ends by saying what to do, and its "Learn more" explains keeping
    // the key in a file instead.
    static std::optional<Banner> bannerFor(bool readOnlyForIntegrity, const std::optional<std::string>& saveError,
                                           const std::optional<std::string>& integrityNotice = std::nullopt,
                                           const std::optional<std::string>& backupsPaused = std::nullopt);
    // Follows the archive's notice about automatic backups (none for books in memory).
    void followBackups(BackupArchive* archive);
    // Starts booking the outside agents' requests from that application-support folder, a pass at
    // once and then every two seconds on `queue` (AgentRequestPoll), until stopAgentRequests() or
    // the shell goes.
    void followAgentRequests(MainQueue& queue, const std::filesystem::path& applicationSupport);
    void stopAgentRequests();
    AgentRequestPoll* agentRequests() const { return agentRequests_.get(); }

signals:
    void sectionChanged();
    void collapsedChanged();
    void overlaysChanged();
    void storeStateChanged();
    // openWorkbench() asked an open workbench to show `tab`.
    void workbenchTabRequested(const QString& tab);
    void backupFileChosen(const QString& path);

private:
    std::optional<Banner> banner() const;
    void refreshSidebar();
    QString taxPageLabel() const;
    void takePageRequest();
    void switchWorkbench(bool open, const QString& tab);

    StoreBridge& bridge_;
    Settings& settings_;
    BackupArchive* archive_ = nullptr;
    std::unique_ptr<AgentRequestPoll> agentRequests_;
    AppIntentCoordinator& coordinator_;
    AppIntentCoordinator::SubscriptionToken coordinatorToken_ = 0;
    Settings::SubscriptionToken settingsToken_ = 0;
    QString section_ = QStringLiteral("Overview");
    bool collapsed_ = false;
    bool showAI_ = false;
    bool addingTx_ = false;
    QString workbenchTab_ = QStringLiteral("Money out");
    bool addingInvoice_ = false;
    bool newBill_ = false;
    bool importingStatement_ = false;
    bool showFeedback_ = false;
    bool following_ = false;
    bool petAtField_ = false;
    QString creditInvoice_;
    bool creditWriteOff_ = false;
    QString statementClient_;
    QString selectedTx_;
    QString selectedInvoice_;
    QString selectedBill_;
    QString drill_;
    RowListModel sidebarRows_;
    QString taxLabel_;
};

}  // namespace vorstel
