#pragma once
// AgentsPanelModel: the "AI agents" panel: the approval queue of the bill requests outside agents
// left as files, the files set aside from both request folders, how much an agent may see, where
// the agents' server program lives and the commands that register it with three agent clients.
//
// Queue: the pending bill requests (oldest first), listed when the panel is shown and every two
// seconds while it shows, on the services' main queue. Each row reads "Bill · <supplier>" over the
// amount in the book's money text (cents only when there are any) and " · <detail>" when there is
// a detail. "Approve" books the request (AgentRequestBooking::approveAgentBill) and the note shows
// what came back, cleared by a clean booking; "Reject" deletes the file that was read; both list
// again. The heading shows while there are rows or a note. Payment requests are never listed: the
// shell's poll books them.
//
// Set aside: the refused requests of both folders ("Quarantine") and the payments that failed
// ("Failed"), each "Couldn't read this request: <reason>" or "Couldn't record this payment:
// <reason>", with "Remove", which deletes the file and its reason. A reload that finds the folders
// as they were changes nothing on screen.
//
// Access (`vorstel_mcp_access`): "off", "figures" or "auto", stored at once when a row is chosen;
// "full", which earlier versions stored, is rewritten "auto" when the panel is shown; any other
// value checks no row and stays until a row is chosen.
//
// Commands: the path (`vorstel_mcp_binary_path`, as typed, not trimmed; "/path/to/vorstel-mcp"
// while empty) goes into the two command lines quoted for the shell (single quotes; a quote inside
// as '\''; control characters as $'\n' and the like, so the command stays on one line) and into
// the JSON text escaped as a JSON string. "Copy" puts a command on the clipboard; the entry copied
// last reads "Copied" while the clipboard took it.
//
// Thread-safety: GUI thread only.

#include "settings/SettingsPanelModel.h"

#ifndef Q_MOC_RUN
#include "agent/AgentRequestBooking.h"
#include "platform/MainQueue.h"
#endif

#include <QObject>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AgentsPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    // Each {key, title, description}, in table order; the row whose key is `access` is checked.
    Q_PROPERTY(QVariantList accessLevels READ accessLevels CONSTANT)
    Q_PROPERTY(QString access READ access NOTIFY changed)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY changed)
    // Each {name, text}: "Claude Code", "OpenAI Codex", "Claude Desktop (config JSON)". The lists
    // change only with what they show, so the rows (and the keys' place among them) stay.
    Q_PROPERTY(QVariantList commands READ commands NOTIFY commandsChanged)
    // The name of the command copied last, whose button reads "Copied"; empty for none.
    Q_PROPERTY(QString copied READ copied NOTIFY copiedChanged)
    // Each {id, supplier, title, amount}.
    Q_PROPERTY(QVariantList requests READ requests NOTIFY queueChanged)
    Q_PROPERTY(QString note READ note NOTIFY queueChanged)
    Q_PROPERTY(bool queueShown READ queueShown NOTIFY queueChanged)
    // Each {file, text, place}: the path to hand back to removeSetAside, the sentence, and which
    // request it was ("Bill request · <file name>").
    Q_PROPERTY(QVariantList setAside READ setAside NOTIFY queueChanged)
public:
    static constexpr std::string_view kPathKey = "vorstel_mcp_binary_path";
    static constexpr std::string_view kPlaceholderPath = "/path/to/vorstel-mcp";
    static constexpr std::string_view kOldFullAccess = "full";
    static constexpr std::chrono::milliseconds kReloadInterval{2000};

    explicit AgentsPanelModel(QObject* parent = nullptr);
    // Over request folders in `applicationSupport` in place of the session's (tests).
    AgentsPanelModel(ScreenServices& services, const std::filesystem::path& applicationSupport,
                     QObject* parent = nullptr);
    ~AgentsPanelModel() override;

    QVariantList accessLevels() const;
    QString access() const;
    Q_INVOKABLE void chooseAccess(const QString& key);
    QString path() const;
    void setPath(const QString& path);

    QVariantList commands() const;
    QString copied() const { return copied_; }
    Q_INVOKABLE void copy(const QString& name);
    // The (name, text) pairs for a typed path.
    static std::vector<std::pair<QString, QString>> commandTexts(const QString& path);
    // The text as one shell word: single-quoted, one line.
    static QString shellWord(const QString& text);
    // The text as a JSON string, quotes included.
    static QString jsonString(const QString& text);

    QVariantList requests() const;
    QString note() const { return note_.value_or(QString()); }
    bool queueShown() const { return !requests_.empty() || note_.has_value(); }
    QVariantList setAside() const;
    Q_INVOKABLE void approve(const QString& id);
    Q_INVOKABLE void reject(const QString& id);
    Q_INVOKABLE void removeSetAside(const QString& file);
    // Lists the folders again (the two-second reload does this).
    Q_INVOKABLE void reload();

signals:
    void commandsChanged();
    void copiedChanged();
    void queueChanged();

private:
    void servicesSet() override;
    void scheduleReload();
    // Lists the folders; false when they hold what was listed last.
    bool relist();
    const PendingRequest<AgentBillRequest>* request(const QString& id) const;

    std::optional<std::filesystem::path> folder_;  // given by the test, else the session's
    std::unique_ptr<AgentRequestBooking> booking_;
    std::vector<PendingRequest<AgentBillRequest>> requests_;
    std::vector<SetAsideRequest> setAside_;  // bill requests' first, then payment requests'
    std::size_t billsSetAside_ = 0;
    std::optional<QString> note_;
    QString copied_;
    QString shownPath_;  // the path the commands were last announced with
    TimerHandle nextReload_;
};

}  // namespace vorstel
