/*
 * Turns the books into a list of card maps for the view and the view's clicks into signals.
 * Nothing is cached: a change in the books only emits cardsChanged(), and the next read of cards()
 * builds the list again from the store, the learning data, the clock and the calendar.
 */
#include "compact/ForYouSheetModel.h"

#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "language/ForYouInsight.h"

#include <QVariantMap>

namespace vorstel {

void ForYouSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // The old bridge must be let go first, or changes in replaced books would still refresh the
    // sheet.
    disconnect(watch_);
    services_ = services;
    if (services_) watch_ = connect(&services_->bridge(), &StoreBridge::changed, this, &ForYouSheetModel::cardsChanged);
    emit cardsChanged();
}

QVariantList ForYouSheetModel::cards() const {
    QVariantList list;
    // Without services the sheet has no cards, which is an ordinary state and no error.
    if (!services_) return list;
    const AccountingStore& store = services_->store();
    static const std::vector<Appointment> noAppointments;
    const ForYouInputs inputs{BookFigures(store).upcomingBillsNext7Days(), store.activeTransactions(),
                              store.recurringItems(), noAppointments};
    for (const ForYouInsight& card : generateForYouInsights(inputs, services_->learning(), services_->clock().now(),
                                                            services_->calendar(), store.moneySign()))
        list << QVariantMap{{QStringLiteral("category"), toQString(card.category).toUpper()},
                            {QStringLiteral("headline"), QString::fromStdString(card.headline)},
                            {QStringLiteral("explanation"), QString::fromStdString(card.explanation)},
                            {QStringLiteral("actionLabel"), QString::fromStdString(card.actionLabel.value_or(""))}};
    return list;
}

void ForYouSheetModel::chooseAction(const QString& label) {
    emit closeRequested();
    emit actionChosen(label);
}

void ForYouSheetModel::done() { emit closeRequested(); }

// The start of the label decides, with upper and lower case told apart: "View activity for May"
// gives "activity", "view activity" falls through to "chat".
QString ForYouSheetModel::destinationOf(const QString& label) {
    static const struct {
        const char* words;
        const char* destination;
    } known[] = {{"View appointments", "appointments"},
                 {"View coming up", "coming_up"},
                 {"Make recurring", "recurring"},
                 {"View activity", "activity"}};
    for (const auto& entry : known)
        if (label.startsWith(QLatin1String(entry.words))) return QLatin1String(entry.destination);
    return QStringLiteral("chat");
}

}  // namespace vorstel

#include "moc_ForYouSheetModel.cpp"
