/*
 * Keeps a list of cards in step with the store: new services replace the change subscription and
 * refresh at once, and each refresh refills the cards, lets the subclass fill its own rows, then
 * signals.
 */
#include "schedule/ScheduleListModel.h"

namespace vorstel {

ScheduleListModel::ScheduleListModel(QStringList roles, std::initializer_list<StoreProperty> watched, QObject* parent)
    : QObject(parent), cards_(new RowListModel(std::move(roles), this)), watched_(watched) {}

void ScheduleListModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    forget();
    QObject::disconnect(watch_);
    if (services_) {
        watch_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] {
            for (StoreProperty property : watched_)
                if (services_->bridge().didChange(property)) return refresh();
        });
    }
    emit servicesChanged();
    refresh();
}

void ScheduleListModel::refresh() {
    // Read before the rows are replaced, so `cardsChanged` marks just a flip between none and
    // some; 3 cards becoming 5 does not emit it.
    const bool wasEmpty = empty();
    cards_->setRows(services_ ? rows() : std::vector<QVariantMap>{});
    afterRefresh();
    if (wasEmpty != empty()) emit cardsChanged();
    emit refreshed();
}

}  // namespace vorstel

#include "moc_ScheduleListModel.cpp"
