/*
 * Words the panel and gates its check by whether the checker has a feed.
 */
#include "settings/UpdatePanelModel.h"

#include "settings/UpdateChecker.h"

namespace vorstel {

// The checker is picked once, here: a later Updater::setChecker does not move this panel, and the
// checker it holds must outlive it.
UpdatePanelModel::UpdatePanelModel(QObject* parent) : UpdatePanelModel(Updater::checker(), parent) {}

UpdatePanelModel::UpdatePanelModel(UpdateChecker& checker, QObject* parent) : QObject(parent), checker_(checker) {}

bool UpdatePanelModel::hasFeed() const { return checker_.hasFeed(); }

QString UpdatePanelModel::text() const {
    if (!hasFeed()) return QStringLiteral("Vorstel is updated through your system's package manager.");
    return QStringLiteral(
        "Vorstel checks for updates by itself. When one is ready it asks, downloads, installs and reopens. Your "
        "books stay on this computer.");
}

void UpdatePanelModel::checkNow() {
    if (hasFeed()) checker_.checkNow();
}

}  // namespace vorstel

#include "moc_UpdatePanelModel.cpp"
