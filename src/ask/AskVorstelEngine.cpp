/*
 * Maintains the running state of the active conversation and supplies the small figures and texts
 * a turn needs. Each edit goes through change, which copies the context, alters the copy and
 * stores it, so a context fetched before an edit is out of date after it. Turn lines past the
 * limit move from the recent list through fold into the digest. Cash and the books' revision are
 * read from the store at each call, not kept here.
 */
#include "ask/AskVorstelEngine.h"

#include "figures/BookFigures.h"
#include "finance/ToolSchemas.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "kit/Text.h"

#include <cmath>

namespace vorstel {

AskVorstelEngine::AskVorstelEngine(Services services)
    : store_(services.store),
      conversations_(services.conversations),
      language_(services.language),
      router_(services.router),
      agent_(services.agent),
      mainQueue_(services.mainQueue),
      auditLog_(std::move(services.auditLog)) {}

bool AskVorstelEngine::usesAgentLoop() const { return language_.activeModelTier() == ActiveModelTier::qwen; }

// Gives the books' revision, not a number of entries.
std::int64_t AskVorstelEngine::ledgerEntryCount() const { return store_.booksRevision(); }

double AskVorstelEngine::recordedCash() const {
    return BookFigures(store_).safeToSpendBreakdown(kCashHorizonDays).businessCashAvailable;
}

void AskVorstelEngine::report(TurnStage::Kind kind) const {
    if (onStage) onStage(TurnStage{kind, {}});
}

std::string AskVorstelEngine::money(double amount) { return moneytext::whole(amount); }

std::optional<std::string> AskVorstelEngine::argumentAmount(double amount) {
    // NaN compares false with both bounds, so it needs the finiteness test.
    if (!std::isfinite(amount) || amount <= 0 || amount > ToolSchemas::kLargestAmount) return std::nullopt;
    return numbertext::shortest(amount);
}

ConversationFrame AskVorstelEngine::currentFrame() const {
    const ConversationContext context = conversationContext();
    ConversationFrame frame;
    frame.subject = context.topic;
    frame.openQuestion = context.openQuestionText;
    if (context.scenario) {
        std::string summary(rawValue(context.scenario->tool));
        summary += ", price ";
        auto price = context.scenario->arguments.find("hypotheticalExpense");
        summary += price != context.scenario->arguments.end() ? price->second : std::string("not yet stated");
        frame.scenarioSummary = std::move(summary);
    }
    frame.facts = context.facts;
    frame.recentTurns = context.recentTurns;
    frame.ledgerEntryCount = ledgerEntryCount();
    return frame;
}

void AskVorstelEngine::noteTurn(std::string line) {
    change([&](ConversationContext& context) { context.recentTurns.push_back(std::move(line)); });
    const std::vector<std::string> turns = conversationContext().recentTurns;
    if (turns.size() <= kRecentTurnLimit) return;
    // With a limit of 12 and 13 lines, one line is folded. The lines come from the local copy
    // `turns`, so they stay readable while the stored list is replaced.
    const auto overflow = static_cast<std::ptrdiff_t>(turns.size() - kRecentTurnLimit);
    std::vector<std::string> dropped(turns.begin(), turns.begin() + overflow);
    change([&](ConversationContext& context) { context.recentTurns.assign(turns.begin() + overflow, turns.end()); });
    std::string digest = conversationContext().earlierDigest.value_or("");
    fold(dropped, digest);
    change([&](ConversationContext& context) { context.earlierDigest = digest; });
}

AskVorstelMessage AskVorstelEngine::ask(std::string text, std::optional<PendingToolCall> pending) {
    change([&](ConversationContext& context) { context.pendingTool = std::move(pending); });
    // The text is copied into the context here because the next line moves it into the reply.
    change([&](ConversationContext& context) { context.openQuestionText = text; });
    return AskVorstelMessage::answer(std::move(text));
}

void AskVorstelEngine::fold(const std::vector<std::string>& dropped, std::string& digest) {
    static constexpr std::string_view kPersonPrefix = "you: ";
    std::vector<std::string> clipped;
    for (const auto& line : dropped) {
        // The assistant's own lines are dropped without a trace in the digest.
        if (!line.starts_with(kPersonPrefix)) continue;
        clipped.push_back(text::graphemePrefix(std::string_view(line).substr(kPersonPrefix.size()), kFoldedLineLength));
    }
    if (clipped.empty()) return;

    std::string joined;
    const auto join = [&](const std::string& piece) {
        // An empty digest or an empty line adds no separator.
        if (piece.empty()) return;
        if (!joined.empty()) joined += "; ";
        joined += piece;
    };
    join(digest);
    for (const auto& piece : clipped) join(piece);

    const std::vector<std::size_t> ends = text::graphemeEnds(joined);
    if (ends.size() > kDigestLength) {
        // Each entry of `ends` is the byte offset where a character ends, so the cut never splits
        // one. With 230 characters the index is 230 - 220 - 1 = 9, the end of the tenth, and the
        // last 220 remain. The ellipsis comes on top, and the next fold counts it as an ordinary
        // character.
        const std::size_t start = ends[ends.size() - kDigestLength - 1];
        joined = "\u2026" + joined.substr(start);
    }
    digest = std::move(joined);
}

}  // namespace vorstel
