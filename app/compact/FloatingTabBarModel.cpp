/*
 * The bar keeps no selection of its own: it reads and sets the root's, and passes the root's
 * change signal on as its own, so a click and a selection made elsewhere reach the view by the
 * same path.
 */
#include "compact/FloatingTabBarModel.h"

#include "accounts/HapticsService.h"

#include <QVariantMap>

namespace vorstel {

void FloatingTabBarModel::setRoot(RootModel* root) {
    if (root_ == root) return;
    // Without this a replaced root would go on reporting its tab changes here.
    disconnect(following_);
    root_ = root;
    if (root_)
        following_ = connect(root_, &RootModel::selectedTabChanged, this, &FloatingTabBarModel::selectedTabChanged);
    emit rootChanged();
    // The new root may have another tab selected, and no root reads as tab 0.
    emit selectedTabChanged();
}

void FloatingTabBarModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit rootChanged();
}

QVariantList FloatingTabBarModel::tabs() const {
    const auto tab = [](int value, const char* title, const char* icon, const char* selectedIcon) {
        return QVariantMap{{QStringLiteral("tab"), value},
                           {QStringLiteral("title"), QString::fromLatin1(title)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("selectedIcon"), QString::fromLatin1(selectedIcon)}};
    };
    return {tab(0, "Home", "house", "house.fill"), tab(1, "Workspace", "square.grid.2x2", "square.grid.2x2.fill"),
            tab(2, "Activity", "clock", "clock.fill"),
            tab(3, "Profile", "person.crop.circle", "person.crop.circle.fill")};
}

void FloatingTabBarModel::choose(int tab) {
    // Only the values handed out by tabs() pass; another number is neither counted nor selected.
    if (!root_ || tab < 0 || tab > 3) return;
    if (services_) HapticsService(services_->settings()).selection();
    ++feedbackRequests_;
    emit feedbackRequested();
    root_->setSelectedTab(tab);  // the selected tab again changes nothing
}

}  // namespace vorstel

#include "moc_FloatingTabBarModel.cpp"
