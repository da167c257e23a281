#pragma once
// WorkbenchModel: the new-entry workbench's own state: the tab shown (always "Money out" when it is
// made) and what the Import tab says (the Transfer tab is the transfer panel, TransferPanelModel). The forms it hosts keep their own state; the
// workbench QML makes a fresh form whenever the tab changes, keyed by `formKey`.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/EnumRaw.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

struct Workbench {
    // The tabs, in the order they are offered; the raw value is the tab's caption.
    enum class Tab { out, income, transfer, importFile };
    // Exactly one of the four captions; nothing for any other text.
    static std::optional<Tab> tabFromText(std::string_view text);
};

template <>
struct EnumRaw<Workbench::Tab> {
    static constexpr std::array<EnumCase<Workbench::Tab>, 4> cases{{
        {Workbench::Tab::out, "Money out"},
        {Workbench::Tab::income, "Money in"},
        {Workbench::Tab::transfer, "Transfer"},
        {Workbench::Tab::importFile, "Import"},
    }};
};

class WorkbenchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // The caption of the tab shown; setting any other text changes nothing.
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    // The identity of the hosted form: "out", "in", "transfer" or "import".
    Q_PROPERTY(QString formKey READ formKey NOTIFY tabChanged)
    Q_PROPERTY(bool hostsEntryForm READ hostsEntryForm NOTIFY tabChanged)
    // "expense" on Money out, "income" on Money in.
    Q_PROPERTY(QString entryType READ entryType NOTIFY tabChanged)
    // Only Money out passes the bills action on.
    Q_PROPERTY(bool entryHasBills READ entryHasBills NOTIFY tabChanged)
    Q_PROPERTY(QString importTitle READ importTitle CONSTANT)
    Q_PROPERTY(QString importMessage READ importMessage CONSTANT)
    Q_PROPERTY(QString importButton READ importButton CONSTANT)
public:
    explicit WorkbenchModel(QObject* parent = nullptr);
    explicit WorkbenchModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QStringList tabs() const;
    Workbench::Tab currentTab() const { return tab_; }
    QString tab() const;
    void setTab(const QString& caption);
    QString formKey() const;
    bool hostsEntryForm() const { return tab_ == Workbench::Tab::out || tab_ == Workbench::Tab::income; }
    QString entryType() const;
    bool entryHasBills() const { return tab_ == Workbench::Tab::out; }

    QString importTitle() const { return QStringLiteral("Bring your numbers in"); }
    QString importMessage() const {
        return QStringLiteral("Share a bank statement or spreadsheet and Vorstel reads it for you.");
    }
    QString importButton() const { return QStringLiteral("Choose a file"); }

signals:
    void servicesChanged();
    void tabChanged();

private:
    QPointer<ScreenServices> services_;
    Workbench::Tab tab_ = Workbench::Tab::out;
};

}  // namespace vorstel
