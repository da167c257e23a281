/*
 * Turns one chat turn into an unchecked reading by walking a list of tiers whose readers are plain
 * functions. tiersOf binds those functions to the live service, queue and system model; read goes
 * through them in order and stops at the first reading. A tier that answers in text has its reply
 * traced, if tracing is on, and then parsed from JSON, while the system model hands back a
 * finished reading. Whatever fails on the way becomes an empty optional, so the walk moves on or
 * ends without a reading.
 */
#include "ask/LocalTurnReader.h"

#include "kit/Text.h"
#include "llm/MachineFacts.h"
#include "llm/ModelDeadline.h"
#include "llm/SystemModel.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>

namespace vorstel {

// Appended straight to the caller's instructions, hence the two leading newlines. The key names
// must stay the same as those parse looks up: a key renamed on one side only would read as empty
// text or false. The tool and role names are matched later by their exact spelling, so they must
// change together with their enums.
const std::string LocalTurnReader::kJsonFields =
    "\n\nFields:\n"
    "subject: the thing being discussed after this message, one or two words, e.g. \"car\". Carry the existing "
    "subject forward unless the person clearly moved to something else.\n"
    "standaloneQuestion: the message rewritten to stand alone, replacing it, that and then with what they refer to. "
    "Keep the person's own words. Never add a number.\n"
    "abandonsSubject: true only if the person is abandoning the subject, e.g. \"forget it\", \"scrap that\".\n"
    "asksAboutPreviousAnswer: true if the person is asking about the answer they were just given, e.g. \"why\", "
    "\"where did that come from\".\n"
    "asksWhetherToSpend: true if the person is asking whether to spend money on something, in any wording \u2014 "
    "whether they can buy it, afford it, whether it is a good time, whether it is wise. False for questions about "
    "what they already have, already spent, or are owed.\n"
    "revisesAnEarlierFigure: true if the person is correcting a figure they gave earlier, e.g. \"actually 6k\", "
    "\"no wait, 4500\".\n"
    "tool: which tool answers the message. One of: getCurrentCash (money in the account now), getSafeToSpend (what "
    "is spare after bills and tax), getTaxReserve (money set aside for tax), getUpcomingBills (what is due soon), "
    "getMoneyOwed (unpaid invoices from customers), getRevenue (money that came in), getExpenses (where money "
    "went), getLargestExpenses (biggest costs), compareSpending (this period against the last), "
    "getRecurringSubscriptions (regular automatic payments), findTransactions (payments to or from a named "
    "business), addTransaction (recording a payment the person made), simulateScenario (whether they can spend on "
    "something), diagnoseCashTightness (why money feels short), getRunway (how long the money lasts). Empty if the "
    "message only states information.\n"
    "amountRole: if the message contains a number, what it refers to. One of: purchasePrice, availableFunds, "
    "buffer, income. Empty otherwise.\n"
    "\n"
    "Reply with ONE line of JSON and nothing else:\n"
    "{\"subject\": \"\", \"standaloneQuestion\": \"\", \"abandonsSubject\": <true|false>, "
    "\"asksAboutPreviousAnswer\": <true|false>, \"asksWhetherToSpend\": <true|false>, \"revisesAnEarlierFigure\": "
    "<true|false>, \"tool\": \"\", \"amountRole\": \"\"}";

namespace {

// Built on first use and then kept for the life of the process, so the availability check and the
// reading go to the same object.
SystemModel& systemModel() {
    static SystemModel model;
    return model;
}

// A coroutine of its own so that the two strings live in its frame until the deadline call has
// finished; the lambda below only refers to them.
Task<std::optional<RawTurnReading>> systemModelReading(MainQueue& queue, std::string instructions, std::string prompt,
                                                       std::stop_token stop) {
    // Moves the captured strings out, so it is good for one call: a second would send moved-from
    // text.
    auto readTurn = [&instructions, &prompt](std::stop_token) {
        return systemModel().readTurn(std::move(instructions), std::move(prompt));
    };
    std::optional<RawTurnReading> reading =
        co_await withModelDeadline(queue, LocalTurnReader::kSystemModelDeadline, readTurn, stop);
    co_return reading;
}

// The type is checked before get, which throws when the value is not a string.
std::string textField(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return text::trimmed(found->get<std::string>());
}

// Takes the quoted form as well, because a model may write "True" where a JSON true was asked for.
// A number is not a flag: 1 gives false.
bool flagField(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) return false;
    if (found->is_boolean()) return found->get<bool>();
    if (found->is_string()) return text::lowercased(found->get<std::string>()) == "true";
    return false;
}

}  // namespace

// The order is copied now, but the lambdas keep references to the language service and the queue,
// so both must outlive the returned Tiers and every reading started from it.
LocalTurnReader::Tiers LocalTurnReader::tiersOf(LanguageService& language, MainQueue& mainQueue) {
    Tiers tiers;
    tiers.order = language.modelTierOrder();
    tiers.systemModelAvailable = [] { return systemModel().isAvailable(); };
    tiers.systemReading = [&mainQueue](std::string instructions, std::string prompt, std::stop_token stop) {
        return systemModelReading(mainQueue, std::move(instructions), std::move(prompt), std::move(stop));
    };
    tiers.respond = [&language](ActiveModelTier tier, std::string system, std::string user, std::stop_token stop) {
        return language.respond(tier, std::move(system), std::move(user), std::move(stop));
    };
    // Looked up while the Tiers are built, not for each reply; without the variable trace stays
    // empty and read skips it.
    if (MachineFacts::ofThisProcess().environment(kTraceVariable)) {
        tiers.trace = [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            // Flushed for each line, so that a trace sent to a pipe or a file shows up at once
            // instead of waiting in the buffer.
            std::fflush(stdout);
        };
    }
    return tiers;
}

Task<std::optional<RawTurnReading>> LocalTurnReader::read(Tiers tiers, std::string instructions, std::string prompt,
                                                          std::stop_token stop) {
    // Only the front of the order counts. With [qwen, gemma4E2B] the second tier is passed over;
    // with [systemModel, qwen, gemma4E2B] it is still asked if the system model gives nothing.
    const bool beginsWithQwen = !tiers.order.empty() && tiers.order.front() == ActiveModelTier::qwen;
    for (ActiveModelTier tier : tiers.order) {
        // Checked before each tier, so a stop that arrives during one tier's wait keeps the next
        // from starting.
        if (stop.stop_requested()) co_return std::nullopt;
        switch (tier) {
            // Inside the switch, continue goes on with the for loop, that is, with the next tier.
            case ActiveModelTier::qwen: continue;
            case ActiveModelTier::deterministic: co_return std::nullopt;
            case ActiveModelTier::systemModel: {
                // The functions are tested for being set before they are called, since calling an
                // empty std::function throws. Tiers filled in only partly therefore just skip this
                // tier.
                if (!tiers.systemModelAvailable || !tiers.systemModelAvailable() || !tiers.systemReading) continue;
                // Passes copies, because a later tier in the order may still need both texts.
                std::optional<RawTurnReading> reading =
                    co_await tiers.systemReading(std::string(instructions), std::string(prompt), stop);
                if (reading) co_return reading;
                continue;
            }
            case ActiveModelTier::gemma4E2B: {
                if (beginsWithQwen || !tiers.respond) continue;
                std::optional<std::string> reply =
                    co_await tiers.respond(tier, instructions + kJsonFields, std::string(prompt), stop);
                if (!reply) continue;
                // Traced before parsing, so a reply that cannot be parsed is still shown.
                if (tiers.trace) tiers.trace(traceLine(prompt, *reply));
                if (std::optional<RawTurnReading> reading = parse(*reply)) co_return reading;
                continue;
            }
        }
    }
    co_return std::nullopt;
}

// Cutting from the first to the last brace drops any chatter or code fence around the object:
// Sure: {"subject": "car"} Done. leaves {"subject": "car"}. Two objects in one reply are cut out
// together and fail as JSON, which gives no reading.
std::optional<RawTurnReading> LocalTurnReader::parse(std::string_view reply) {
    const std::size_t open = reply.find('{');
    const std::size_t close = reply.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return std::nullopt;
    // The final false turns exceptions off: malformed text comes back as a discarded value, tested
    // on the next line.
    const nlohmann::json object = nlohmann::json::parse(reply.substr(open, close - open + 1), nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    RawTurnReading reading;
    reading.subject = textField(object, "subject");
    reading.standaloneQuestion = textField(object, "standaloneQuestion");
    reading.abandonsSubject = flagField(object, "abandonsSubject");
    reading.asksAboutPreviousAnswer = flagField(object, "asksAboutPreviousAnswer");
    reading.asksWhetherToSpend = flagField(object, "asksWhetherToSpend");
    reading.revisesAnEarlierFigure = flagField(object, "revisesAnEarlierFigure");
    reading.tool = textField(object, "tool");
    reading.amountRole = textField(object, "amountRole");
    return reading;
}

// Keeps overwriting last with each non-empty line, so "a\nb\n\n" ends with "b". A prompt without
// any such line leaves it empty.
std::string LocalTurnReader::traceLine(std::string_view prompt, std::string_view reply) {
    std::string_view last;
    std::size_t start = 0;
    // The bound includes prompt.size() so that an empty remainder is handled like any other line;
    // the step past end then makes start larger than the size and ends the loop.
    while (start <= prompt.size()) {
        std::size_t end = prompt.find('\n', start);
        if (end == std::string_view::npos) end = prompt.size();
        if (end > start) last = prompt.substr(start, end - start);
        start = end + 1;
    }
    return "[reading] " + std::string(last) + " -> " + std::string(reply);
}

}  // namespace vorstel
