// Runway, what-if scenarios and the cash-tightness check. All three only read the books.
#include "finance/FinancialTools.h"

#include "figures/BookFigures.h"
#include "figures/Insights.h"
#include "figures/PeriodFigures.h"
#include "kit/Money.h"
#include "kit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vorstel {

namespace {

// The window getRunway averages over. Its start moves with the current moment, so the same books
// can give different averages on another day.
constexpr int kRunwayHistoryDays = 90;
// A fixed month length rather than a calendar one, so the full 90-day window divides into exactly
// 3 months whatever the season.
constexpr double kDaysInMonth = 30;
// Fewer whole days of records than this are too few to project from.
constexpr std::int64_t kShortestHistoryDays = 30;
// The text both getRunway and simulateScenario print for a buffer that was never set, so that it
// can't be mistaken for a recorded buffer of zero.
constexpr std::string_view kNotSetValue = "—";

// One decimal place, halves away from zero.
double oneDecimal(double value) { return std::round(value * 10) / 10; }

}  // namespace

// Averages the window's income and spending per month, then divides the cash above the buffer by
// the monthly loss. The figures are worked out first and the explanation is chosen from them
// afterwards, so the sentence and the returned numbers agree.
RunwayResult FinancialTools::getRunway() const {
    const Calendar& calendar = env_.calendar;
    const Date moment = now();
    // Kept as an optional to the end: the arithmetic treats no buffer as 0, but the lines and the
    // explanation must still tell "none set" from a buffer of 0.
    const std::optional<double> buffer = store_.currentBusiness().safetyBuffer;

    // The window's sums and its earliest date from the records by date, later dates (even future
    // ones) counting; the newest date of every transaction for the cash line's note.
    const Date windowStart = calendar.addingDays(moment, -kRunwayHistoryDays);
    // The infinite end leaves the window open upward, which is what lets entries dated after today
    // into the sums.
    const DateSpan window{windowStart, Date{std::numeric_limits<double>::infinity()}, true};
    const CompactTransactions& records = store_.activeRecords();
    double incomeSum = 0;
    double expenseSum = 0;
    // Amounts are added to one of two sums by kind, so spending builds up as its own total and is
    // subtracted only when the net is taken.
    records.forEachAmountDatedIn(
        window, [&](const CompactSum& kind, double amount) { (kind.isIncome() ? incomeSum : expenseSum) += amount; });
    const std::optional<Date> earliest = records.earliestIn(window);
    const std::optional<Date> latest = records.latestDate();
    const double cash = BookFigures(store_).safeToSpendBreakdown(kSafeToSpendHorizonDays).businessCashAvailable;
    // With no records in the window the start falls back to the present moment, giving 0 days. If
    // the earliest record lies in the future the day count would be negative, and the maximum
    // turns that into 0 too.
    const std::int64_t historyDays = std::max(0, calendar.wholeDaysBetween(earliest.value_or(moment), moment));
    // The divisor never drops below one month, so a short history isn't scaled up: 600 earned over
    // 10 days stays 600 a month, not 1800. Over 45 days the divisor is 1.5, so 3000 becomes 2000 a
    // month.
    const double months = std::max(static_cast<double>(historyDays) / kDaysInMonth, 1.0);
    const double monthlyIncome = incomeSum / months;
    const double monthlyExpenses = expenseSum / months;
    const double net = monthlyIncome - monthlyExpenses;

    // Stays absent unless money is running down; a net of exactly zero has no end date either.
    std::optional<double> monthsUntilBuffer;
    if (net < 0) {
        const double distance = cash - buffer.value_or(0);
        // With cash 5000, buffer 2000 and a net of -800, the distance is 3000 and 3000 / 800 =
        // 3.75, reported as 3.8. Cash already at or below the buffer gives 0 rather than a
        // negative number of months.
        monthsUntilBuffer = distance > 0 ? oneDecimal(distance / std::fabs(net)) : 0.0;
    }

    const std::string recordsNote = std::to_string(historyDays) + " days of records";
    std::vector<CalculationLine> lines{
        {"Cash on hand", dollars(cash), FigureSource::recorded, recordedNote(latest)},
        {"Average income a month", dollars(monthlyIncome), FigureSource::projected, recordsNote},
        {"Average spend a month", dollars(monthlyExpenses), FigureSource::projected, recordsNote},
        {"Net a month", dollars(net), FigureSource::projected},
        buffer ? CalculationLine{"Cash buffer", dollars(*buffer), FigureSource::recorded}
               : CalculationLine{"Cash buffer", std::string(kNotSetValue), FigureSource::notSet},
    };

    const std::string onHand = "You have " + dollars(cash) + " on hand";
    std::string explanation;
    // Tested before the sign of the net, so a short history always gets this sentence. Only the
    // wording changes: the averages and any months figure are still returned.
    if (historyDays < kShortestHistoryDays) {
        explanation = onHand + ", but only " + std::to_string(historyDays) +
                      " days of records — too little to project a runway from yet.";
    } else if (net >= 0) {
        explanation =
            onHand + " and you're up about " + dollars(net) + " a month, so nothing is running down at the moment.";
    } else if (net < 0 && !buffer) {
        // Reading monthsUntilBuffer without a check relies on the net being negative here, the
        // same condition under which it was filled in above. The next branch relies on it too.
        explanation = onHand + " and you're down about " + dollars(std::fabs(net)) +
                      " a month, which runs the account down in about " + numbertext::fixed(*monthsUntilBuffer, 1) +
                      " months. You haven't set a buffer, so that's to zero.";
    } else if (net < 0) {
        explanation = onHand + " and you're down about " + dollars(std::fabs(net)) + " a month, which reaches your " +
                      dollars(*buffer) + " buffer in about " + numbertext::fixed(*monthsUntilBuffer, 1) + " months.";
    } else {
        // Reached only when the net is not a number, since every comparison above is then false.
        explanation = onHand + ".";
    }

    return RunwayResult{
        .currentCash = cash,
        .monthlyIncome = monthlyIncome,
        .monthlyExpenses = monthlyExpenses,
        .netPerMonth = net,
        .monthsUntilBuffer = monthsUntilBuffer,
        .bufferAmount = buffer,
        .historyDays = historyDays,
        .explanation = std::move(explanation),
        .lines = std::move(lines),
    };
}

// Works out safe to spend twice with the same reserve, tax owed, bills and buffer, once on the
// starting cash and once on the cash after the named amounts. Nothing is stored, so a scenario
// leaves the next one unaffected.
SimulationResult FinancialTools::simulateScenario(std::optional<double> hypotheticalExpense,
                                                  std::optional<double> hypotheticalIncome,
                                                  const std::string& /*description*/,
                                                  std::optional<double> availableFunds,
                                                  std::optional<double> bufferOverride) const {
    // Safe to spend and the newest date for the cash line's note, both kept up by the records.
    const std::optional<Date> latest = store_.activeRecords().latestDate();
    const BookFigures figures(store_);
    // The totals are taken once and handed to the breakdown, so cash, reserve and tax owed come
    // from the same reading of the books.
    const BookFigures::Totals totals = figures.totals();
    const SafeToSpendBreakdown breakdown = figures.safeToSpendFrom(totals, kSafeToSpendHorizonDays);
    const double recordedCash = breakdown.businessCashAvailable;
    const double reserve = breakdown.taxReserveAmount;
    const double owed = breakdown.salesTaxOwedAmount;
    const double bills = breakdown.upcomingBillsAmount;

    // Stated funds replace the recorded cash rather than add to it, and a stated 0 counts as 0.
    // The reserve, tax owed and bills still come from the books.
    const double available = availableFunds.value_or(recordedCash);
    const double expense = hypotheticalExpense.value_or(0);
    const double income = hypotheticalIncome.value_or(0);
    const double simulatedCash = available + income - expense;
    const double bufferUsed = bufferOverride.value_or(breakdown.safetyBufferAmount);
    // The baseline stands on the same funds and buffer as the scenario, so the change is the named
    // amounts' alone; with nothing stated it is the headline figure itself.
    const double current = safeToSpendOf(available, reserve, owed, bills, bufferUsed);
    // Keeps its sign, unlike safe to spend with its floor of 0, so a shortfall's size survives.
    // Cash 1000, expense 900, reserve 200, bills 100 and no tax owed or buffer give -200.
    const double headroom = simulatedCash - reserve - owed - bills - bufferUsed;
    const double simulated = safeToSpendOf(simulatedCash, reserve, owed, bills, bufferUsed);
    const double delta = roundMoney(simulated - current);
    const bool affordable = headroom >= 0;  // a headroom that is not a number is not affordable

    std::vector<CalculationLine> lines;
    // Shown even for a stated 0, while a named expense or income needs to be above 0. The recorded
    // cash is listed as well, so both amounts can be compared.
    if (availableFunds) lines.emplace_back("Amount you provided", dollars(available), FigureSource::provided);
    if (expense > 0) lines.emplace_back("Amount you named", dollars(expense), FigureSource::provided);
    if (income > 0) lines.emplace_back("Amount you named", dollars(income), FigureSource::provided);
    lines.emplace_back("Recorded cash", dollars(recordedCash), FigureSource::recorded, recordedNote(latest));
    lines.emplace_back("Tax set aside", dollars(reserve), FigureSource::estimated);
    if (owed > 0) lines.emplace_back(breakdown.taxName() + " owed", dollars(owed), FigureSource::recorded);
    lines.emplace_back("Bills due next 30 days", dollars(bills), FigureSource::projected);
    // The override comes first, so it is shown even when the books hold a buffer of their own; the
    // recorded amount appears only when neither other case applies.
    if (bufferOverride)
        lines.emplace_back("Buffer you asked for", dollars(*bufferOverride), FigureSource::provided,
                           "this scenario only");
    else if (!store_.currentBusiness().safetyBuffer)
        lines.emplace_back("Safety buffer", std::string(kNotSetValue), FigureSource::notSet);
    else lines.emplace_back("Safety buffer", dollars(breakdown.safetyBufferAmount), FigureSource::recorded);

    // The same lines as plain text. They must be built before the lines are moved into the result
    // at the end.
    std::vector<std::string> assumptions;
    assumptions.reserve(lines.size());
    for (const auto& line : lines) assumptions.push_back(line.line());

    // The change is told in the direction it goes: with both an expense and an income named it
    // can go either way. A change that rounds to nothing keeps the word of the case.
    auto change = [&](bool naturallyUp) {
        const bool up = dollars(std::fabs(delta)) == "$0" ? naturallyUp : delta > 0;
        return std::string(up ? " (up by " : " (down by ") + dollars(std::fabs(delta)) + ")";
    };
    std::string explanation;
    // An expense takes precedence over an income named with it. An expense of 200 with an income
    // of 500 still reads as spending, but the change can then say up by 300.
    if (expense > 0 && headroom >= 0) {
        explanation = "Spending " + dollars(expense) + " would leave your Safe to Spend at " + dollars(simulated) +
                      change(false) + ", while preserving your " + dollars(reserve) + " tax set-aside and " +
                      dollars(bills) + " in upcoming bills.";
    } else if (expense > 0 && headroom < 0) {
        explanation = "Spending " + dollars(expense) + " would dip " + dollars(std::fabs(headroom)) +
                      " below your safe floor needed for " + dollars(reserve) + " in taxes and " + dollars(bills) +
                      " in upcoming bills.";
    } else if (income > 0) {
        explanation = "Receiving " + dollars(income) + " would increase your Safe to Spend to " + dollars(simulated) +
                      change(true) + ". Available cash would rise to " + dollars(simulatedCash) + ".";
    } else {
        // Covers a call that names no positive amount, such as one that only states funds or a
        // buffer; the current figure already reflects those.
        explanation = "Current Safe to Spend is " + dollars(current) + ".";
    }

    return SimulationResult{
        .originalSafeToSpend = current,
        .simulatedSafeToSpend = simulated,
        .safeToSpendDelta = delta,
        .originalCash = available,
        .simulatedCash = simulatedCash,
        .isAffordable = affordable,
        .explanation = std::move(explanation),
        .assumptions = std::move(assumptions),
        .lines = std::move(lines),
    };
}

// Gathers the figures first, then turns each one that is above zero into a reason. The reasons can
// end up empty, but the actions cannot.
CashTightnessDiagnosisResult FinancialTools::diagnoseCashTightness() const {
    CashTightnessDiagnosisResult result;
    // One walk of the whole book gives both the cash and the tax reserve.
    BookFigures::Totals totals;
    // Fills in the totals as well as returning the cash, so it has to run before the tax reserve
    // is taken from them below.
    result.currentCash = usableCashPosition(nullptr, &totals).cash;
    const PeriodFigures::Flows month = PeriodFigures(store_).flowsFor(AccountingTimeScope::month);
    result.thisMonthIncome = month.income;
    result.thisMonthExpenses = month.expenses;
    result.taxReserveNeeded = BookFigures(store_).taxReserveFrom(totals);
    result.billsDueNext30Days = BookFigures(store_).upcomingBills(kSafeToSpendHorizonDays, now());
    result.uncollectedReceivables = PeriodFigures(store_).totalMoneyOwed();
    const PeriodComparisonResult comparison = Insights(store_).compareThisMonthVsLastMonth();

    // References into the result, so what is pushed here is already part of what gets returned.
    auto& reasons = result.primaryReasons;
    auto& actions = result.recommendedActions;
    // The driver is named only when spending rose overall. If the total is up 100 but the largest
    // single change is a category down 300, the second sentence says that category decreased.
    if (comparison.expensesChange > 0) {
        reasons.push_back("Expenses are " + dollars(comparison.expensesChange) + " higher than last month.");
        if (!comparison.topExpenseDrivers.empty()) {
            // The drivers come by size of change, so the first may be a category that fell.
            const auto& driver = comparison.topExpenseDrivers.front();
            reasons.push_back(driver.category + (driver.change < 0 ? " decreased by " : " increased by ") +
                              dollars(std::fabs(driver.change)) + ".");
        }
    }
    if (result.uncollectedReceivables > 0) {
        reasons.push_back("You have " + dollars(result.uncollectedReceivables) + " in unpaid invoices owed to you.");
        actions.push_back("Send payment reminders for overdue invoices.");
    }
    if (result.billsDueNext30Days > 0)
        reasons.push_back(dollars(result.billsDueNext30Days) + " in fixed bills are committed in the next 30 days.");
    if (result.taxReserveNeeded > 0)
        reasons.push_back(dollars(result.taxReserveNeeded) + " is reserved for upcoming tax.");
    // The fallback advice appears only when no unpaid invoices supplied an action, so the list
    // holds exactly one entry either way.
    if (actions.empty()) actions.push_back("Review recurring subscriptions to reduce fixed monthly burn.");
    return result;
}

}  // namespace vorstel
