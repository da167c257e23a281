// The sales tax of a quarter (QuestionRouter): the GST, VAT or sales tax collected on sales against
// what was paid on purchases, from the quarter's GST summary a return is made from. More paid than
// collected is a refund due to the person; more collected than paid is tax to pay.

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"
#include "reports/ReportEngine.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vorstel {

namespace {

CalculationEvidence salesTaxEvidence(const GSTSummary& summary, const std::string& tax, const std::string& label) {
    CalculationEvidence evidence;
    evidence.id = Uuid::random();
    evidence.metricName = "Net " + tax + " " + label;
    evidence.summaryValue = summary.net();
    evidence.formattedValue = moneytext::cents(summary.net());
    evidence.formulaExplanation = tax + " on sales (" + moneytext::cents(summary.gstOnSales) + ") \u2212 " + tax +
                                  " on purchases (" + moneytext::cents(summary.gstOnPurchases) + ")";
    for (const GSTLine& line : summary.lines) {
        if (line.gst == 0) continue;
        const bool sale = line.kind == GSTLine::Kind::sale;
        // Each record as it moves the net: tax on a sale adds to it, tax on a purchase takes away.
        evidence.items.push_back(EvidenceItem{.id = line.id,
                                              .title = line.title,
                                              .subtitle = line.source,
                                              .amount = sale ? line.gst : -line.gst,
                                              .date = line.date,
                                              .category = std::string(gstLineKindText(line.kind)),
                                              .source = line.source,
                                              .referenceNumber = std::nullopt});
    }
    return evidence;
}

}  // namespace

AgentExecutionResult QuestionRouter::handleSalesTaxPosition(std::string_view normalized,
                                                            const AccountingStore& store) const {
    const std::string tax(taxName(TaxEngine::currentSystem(store.currentBusiness().country)));
    const bool previous = text::containsAny(normalized, {"last quarter", "previous quarter"});
    const std::vector<GSTPeriod> quarters = GSTPeriod::recent(2, deps_.clock.now(), deps_.calendar);
    const GSTPeriod& period = quarters[previous ? 1 : 0];
    const std::string label = period.label(deps_.calendar, deps_.localeId);
    const GSTSummary summary = ReportEngine(store, deps_.localeId).gstSummary(period);
    const double net = summary.net();

    std::size_t sales = 0, purchases = 0;
    for (const GSTLine& line : summary.lines) {
        if (line.gst == 0) continue;
        ++(line.kind == GSTLine::Kind::sale ? sales : purchases);
    }

    std::string headline;
    std::string reason;
    if (net < 0) {
        headline = "a refund of " + moneytext::cents(-net) + " is due to you";
        reason = "You paid more " + tax + " on purchases than you collected on sales.";
    } else if (net > 0) {
        headline = moneytext::cents(net) + " to pay";
        reason = "You collected more " + tax + " on sales than you paid on purchases.";
    } else {
        headline = "nothing to pay or claim";
        reason = sales + purchases == 0 ? "No " + tax + " is recorded on sales or purchases in this quarter yet."
                                        : "The " + tax + " on sales and on purchases cancel out.";
    }
    const std::string due = formatDate(period.dueDate(deps_.calendar));
    AgentExecutionResult result = routeranswer::readOnly(
        "✦ **" + tax + " for " + label + ": " + headline + "**\n\n• **" + tax +
            " collected on sales**: " + moneytext::cents(summary.gstOnSales) + "\n• **" + tax +
            " paid on purchases**: " + moneytext::cents(summary.gstOnPurchases) + "\n\n" + reason +
            (period.inProgress(deps_.clock.now(), deps_.calendar)
                 ? " The quarter is still running; its return is due " + due + "."
                 : " The return for the quarter is due " + due + "."),
        0.99);
    result.lines = {
        {tax + " collected on sales", moneytext::cents(summary.gstOnSales), FigureSource::recorded,
         routeranswer::counted(static_cast<std::int64_t>(sales), "sale")},
        {tax + " paid on purchases", moneytext::cents(summary.gstOnPurchases), FigureSource::recorded,
         routeranswer::counted(static_cast<std::int64_t>(purchases), "purchase")},
        {"Net " + tax, moneytext::cents(net), FigureSource::recorded,
         net < 0   ? std::optional<std::string>("a refund due to you")
         : net > 0 ? std::optional<std::string>("to pay")
                   : std::nullopt},
    };
    CalculationEvidence evidence = salesTaxEvidence(summary, tax, label);
    if (!evidence.items.empty()) result.evidence = std::move(evidence);
    return routeranswer::withButton(std::move(result), "View Tax Summary", "tax");
}

}  // namespace vorstel
