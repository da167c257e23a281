/*
 * Holds which tab is shown and works out the form key, entry type and caption from tab_ whenever
 * they are read. Captions travel as text both ways, so tab and setTab convert through the EnumRaw
 * table.
 */
#include "money/WorkbenchModel.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace vorstel {

std::optional<Workbench::Tab> Workbench::tabFromText(std::string_view text) {
    return enumFromRaw<Workbench::Tab>(text);
}

WorkbenchModel::WorkbenchModel(QObject* parent) : QObject(parent) {}

WorkbenchModel::WorkbenchModel(ScreenServices& services, QObject* parent) : QObject(parent) { setServices(&services); }

void WorkbenchModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    emit servicesChanged();
}

QStringList WorkbenchModel::tabs() const {
    QStringList captions;
    for (const auto& c : allCases<Workbench::Tab>())
        captions << QString::fromUtf8(c.raw.data(), qsizetype(c.raw.size()));
    return captions;
}

QString WorkbenchModel::tab() const {
    const std::string_view raw = rawValue(tab_);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

void WorkbenchModel::setTab(const QString& caption) {
    const auto next = Workbench::tabFromText(caption.toStdString());
    // Emits for a real change only, as the page makes a fresh form when the tab changes; an
    // unknown caption leaves tab_ alone.
    if (!next || *next == tab_) return;
    tab_ = *next;
    emit tabChanged();
}

QString WorkbenchModel::formKey() const {
    // No default branch, so a compiler that checks enum switches can point out a tab added without
    // a key.
    switch (tab_) {
        case Workbench::Tab::out: return QStringLiteral("out");
        case Workbench::Tab::income: return QStringLiteral("in");
        case Workbench::Tab::transfer: return QStringLiteral("transfer");
        case Workbench::Tab::importFile: return QStringLiteral("import");
    }
    return {};
}

QString WorkbenchModel::entryType() const {
    // Transfer and Import also read as expense; hostsEntryForm is false there.
    return tab_ == Workbench::Tab::income ? QStringLiteral("income") : QStringLiteral("expense");
}

}  // namespace vorstel

#include "moc_WorkbenchModel.cpp"
