// The sales tax of a quarter (QuestionRouter): the GST, VAT or sales tax collected on sales against
// what was paid on purchases, from the quarter's GST summary a return is made from. More paid than
// collected is a refund due to the person; more collected than paid is tax to pay. The answer also
// gives what is owed to the tax office as the books stand (every quarter together, less what was
// paid to it: BookFigures::salesTaxOwed, the figure safe to spend holds back), saying which is which.

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "engines/TaxOffice.h"
#include "figures/BookFigures.h"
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

// Lists the entries behind the net figure, each signed the way it moves the net. With 50 of tax on
// a sale and 20 of credited tax on a purchase, the items are 50 and -20, which add up to 30. The
// caller decides whether a result without items is attached.
CalculationEvidence salesTaxEvidence(const GSTSummary& summary, const std::string& tax, const std::string& label,
                                     std::string_view sign) {
    CalculationEvidence evidence;
    evidence.id = Uuid::random();
    evidence.metricName = "Net " + tax + " " + label;
    evidence.summaryValue = summary.net();
    evidence.formattedValue = moneytext::cents(summary.net(), sign);
    // Two wordings, because a subtraction may only be shown where purchases are credited.
    // Otherwise the formula names the sales side alone and leaves the purchase tax out.
    evidence.formulaExplanation =
        summary.creditsPurchases ? tax + " on sales (" + moneytext::cents(summary.gstOnSales, sign) + ") \u2212 " +
                                       tax + " on purchases (" + moneytext::cents(summary.gstOnPurchases, sign) + ")"
                                 : tax + " collected on sales (" + moneytext::cents(summary.gstOnSales, sign) + ")";
    for (const GSTLine& line : summary.lines) {
        // A line without tax would add an item of 0 that explains nothing. The counts in
        // handleSalesTaxPosition leave such lines out too.
        if (line.gst == 0) continue;
        const bool sale = line.kind == GSTLine::Kind::sale;
        // Only what moves the net: tax on a sale adds to it, credited tax on a purchase takes away.
        if (!sale && !summary.creditsPurchases) continue;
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

// Everything about the quarter (headline, calculation, lines and evidence) is read from one
// GSTSummary, so these parts can't disagree. Only the balance owed now comes from elsewhere, from
// BookFigures over the whole books.
AgentExecutionResult QuestionRouter::handleSalesTaxPosition(std::string_view normalized,
                                                            const AccountingStore& store) const {
    const CountryTaxSystem system = TaxEngine::currentSystem(store.currentBusiness().country);
    const std::string tax(taxName(system));
    const std::string word(taxWord(system));
    const std::string sign = store.moneySign();
    const auto money = [&sign](double amount) { return moneytext::cents(amount, sign); };
    // Only these phrases turn to the quarter before; a question that names any other quarter, or
    // none, is answered for the current one.
    const bool previous =
        text::containsAny(normalized, {"last quarter", "previous quarter", "last qtr", "previous qtr"});
    // The list is read newest first: index 0 is the current quarter and index 1 the one before.
    // The count asked for must stay at least 2, or the index below runs past the end.
    const std::vector<GSTPeriod> quarters = GSTPeriod::recent(2, deps_.clock.now(), deps_.calendar);
    // A reference into quarters, so that vector must stay alive and unchanged until the last use
    // of period.
    const GSTPeriod& period = quarters[previous ? 1 : 0];
    const std::string label = period.label(deps_.calendar, deps_.localeId);
    const GSTSummary summary = ReportEngine(store, deps_.localeId).gstSummary(period);
    const double net = summary.net();

    // Purchases are counted here even where their tax is not credited, since the answer still
    // shows what was paid. The evidence leaves them out in that case, so its item count can be
    // smaller than these two together.
    std::size_t sales = 0, purchases = 0;
    for (const GSTLine& line : summary.lines) {
        if (line.gst == 0) continue;
        ++(line.kind == GSTLine::Kind::sale ? sales : purchases);
    }

    std::string headline;
    std::string reason;
    // The sign of the net picks the wording, and the amount is then written without it: 100
    // collected and 130 credited give -30, written as a refund of 30. The calculation further down
    // keeps the minus.
    if (net < 0) {
        headline = "a refund of " + money(-net) + " is due to you";
        reason = "You paid more " + word + " on purchases than you collected on sales.";
    } else if (net > 0) {
        headline = money(net) + " to pay";
        reason = summary.creditsPurchases ? "You collected more " + word + " on sales than you paid on purchases."
                                          : "The " + word + " you collected on sales is due.";
    } else {
        headline = "nothing to pay or claim";
        reason = sales + purchases == 0 ? "No " + word + " is recorded on sales or purchases in this quarter yet."
                                        : "The " + word + " on sales and on purchases cancel out.";
    }
    // The purchase tax stands among the figures of the answer although the calculation leaves it
    // out, so this sentence explains the gap. With no purchase tax there is nothing to explain.
    if (!summary.creditsPurchases && summary.gstOnPurchases != 0)
        reason += " The " + word + " paid on purchases is part of their cost, not a credit.";
    // Follows the same creditsPurchases choice as the evidence formula, for example 100 collected
    // − 30 paid = 70, or just 100 collected = 100 where purchases earn no credit.
    const std::string calculation =
        summary.creditsPurchases
            ? money(summary.gstOnSales) + " collected \u2212 " + money(summary.gstOnPurchases) + " paid = " + money(net)
            : money(summary.gstOnSales) + " collected = " + money(net);
    const std::string returnName(taxReturnName(system));
    // Empty when no due date can be given for this tax system. The missing date has to be tested
    // first below, because the other two branches dereference it.
    const std::optional<Date> dueDate = period.dueDate(deps_.calendar, system);
    const bool running = period.inProgress(deps_.clock.now(), deps_.calendar);
    std::string dueSentence;
    if (!dueDate)
        dueSentence = std::string(running ? " The quarter is still running; the " : " The ") + returnName +
                      "'s due date is " + std::string(dueDateUnknownNote(system)) + ".";
    else if (running)
        dueSentence = " The quarter is still running; its " + returnName + " is due " + formatDate(*dueDate) + ".";
    else dueSentence = " The " + returnName + " for the quarter is due " + formatDate(*dueDate) + ".";
    // The whole balance, not only this quarter's return: earlier quarters not yet paid, less what
    // was paid to the tax office.
    const double owedNow = BookFigures(store).salesTaxOwed();
    const std::string office = taxOfficeInSentence(system);
    // The label carries the direction, so the amount beside it is written without a minus, both in
    // the text and in the lines. A balance of exactly 0 is labelled as owed.
    const std::string owedLabel =
        owedNow < 0 ? tax + " refund due from " + office + " now" : tax + " owed to " + office + " now";
    // The two figures can differ widely, so the answer tells them apart. If an earlier quarter
    // left 500, 300 of it was paid and this quarter adds 100, the return reports 100 while 300 is
    // owed now.
    const std::string owedSentence = " The quarter's figure is what its " + returnName +
                                     " reports; what is owed now counts every quarter " +
                                     "together, less what has been paid to " + office + ".";
    AgentExecutionResult result = routeranswer::readOnly(
        "✦ **" + tax + " for the " + label + " " + returnName + ": " + headline + "**\n\n• **" + tax +
            " collected on sales**: " + money(summary.gstOnSales) + "\n• **" + tax + " paid on purchases**: " +
            money(summary.gstOnPurchases) + "\n• **Calculation**: " + calculation + "\n• **" + owedLabel +
            "**: " + money(owedNow < 0 ? -owedNow : owedNow) + "\n\n" + reason + dueSentence + owedSentence,
        0.99);
    // The same figures as in the text, as separate lines. The net keeps its sign here and has a
    // note for its direction, while the balance owed is written as a positive amount under a label
    // that says which way it goes.
    result.lines = {
        {tax + " collected on sales", money(summary.gstOnSales), FigureSource::recorded,
         routeranswer::counted(static_cast<std::int64_t>(sales), "sale")},
        {tax + " paid on purchases", money(summary.gstOnPurchases), FigureSource::recorded,
         summary.creditsPurchases
             ? routeranswer::counted(static_cast<std::int64_t>(purchases), "purchase")
             : routeranswer::counted(static_cast<std::int64_t>(purchases), "purchase") + ", part of their cost"},
        {summary.creditsPurchases ? "Net " + tax : tax + " due", money(net), FigureSource::recorded,
         net < 0   ? std::optional<std::string>("a refund due to you")
         : net > 0 ? std::optional<std::string>("to pay")
                   : std::nullopt},
        {owedLabel, money(owedNow < 0 ? -owedNow : owedNow), FigureSource::recorded,
         std::optional<std::string>("every quarter, less payments")},
    };
    CalculationEvidence evidence = salesTaxEvidence(summary, tax, label, sign);
    // Evidence without items would offer a breakdown with nothing in it, so the field stays unset
    // for a quarter that has no taxed line moving the net.
    if (!evidence.items.empty()) result.evidence = std::move(evidence);
    return routeranswer::withButton(std::move(result), "View Tax Summary", "tax");
}

}  // namespace vorstel
