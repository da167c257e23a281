/*
 * Names the intent whose example phrases lie closest to a question, by the cosine distance of
 * their vectors. The phrases are embedded ahead of time and held by position, parallel to the
 * table of intentAnchors(). classify() then embeds only the question, scores the intents through
 * that shared index and applies the minimum to the winner. The embedding and the phrase vectors
 * belong together and are set together.
 */
#include "language/OnDeviceSemanticVectorEngine.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace vorstel {

namespace {

double similarity(std::optional<double> distance) {
    if (!distance || !std::isfinite(*distance)) return 0;
    const double raw = 1 - *distance / OnDeviceSemanticVectorEngine::distanceScale;
    if (!(raw > 0)) return 0;
    // Floating-point error can leave a score just under the minimum: 0.49999999999999 becomes 0.5
    // here and passes the comparison in classify().
    return std::round(raw * 1e12) / 1e12;
}

}  // namespace

OnDeviceSemanticVectorEngine::OnDeviceSemanticVectorEngine(std::shared_ptr<const SentenceEmbedding> embedding)
    : embedding_(std::move(embedding)) {
    // With no embedding anchors_ stays empty, which is harmless because classify() returns before
    // reading it.
    if (embedding_) anchors_ = anchorVectors(*embedding_);
}

OnDeviceSemanticVectorEngine::OnDeviceSemanticVectorEngine(std::shared_ptr<const SentenceEmbedding> embedding,
                                                           AnchorVectors anchors)
    : embedding_(std::move(embedding)), anchors_(std::move(anchors)) {}

// The vectors must come from the embedding passed with them: distances between vectors of two
// different models mean nothing, and nothing here checks the pairing.
void OnDeviceSemanticVectorEngine::use(std::shared_ptr<const SentenceEmbedding> embedding, AnchorVectors anchors) {
    embedding_ = std::move(embedding);
    anchors_ = std::move(anchors);
}

OnDeviceSemanticVectorEngine::AnchorVectors OnDeviceSemanticVectorEngine::anchorVectors(
    const SentenceEmbedding& embedding) {
    AnchorVectors vectors;
    for (const auto& [intent, phrases] : intentAnchors()) {
        // The intent's slot is added before its phrases are embedded, so index i here matches
        // index i in intentAnchors() even when none of its phrases gets a vector.
        auto& ofIntent = vectors.emplace_back();
        for (std::string_view phrase : phrases)
            ofIntent.push_back(embedding.vector(phrase).value_or(std::vector<double>{}));
    }
    return vectors;
}

const std::vector<OnDeviceSemanticVectorEngine::IntentAnchors>& OnDeviceSemanticVectorEngine::intentAnchors() {
    // Built on the first call and shared from then on. The phrases are views of string literals,
    // so they stay valid for the whole run. The order of the entries carries meaning: it ties the
    // intents to their vectors and settles equal scores.
    static const std::vector<IntentAnchors> anchors{
        {SemanticIntent::monthlySummary,
         {"how are we looking this month", "how is this month looking", "how am i doing this month",
          "monthly snapshot overview", "this month financial performance"}},
        {SemanticIntent::attentionOrSuggestions,
         {"what is your suggestion", "what do you suggest", "what should i pay attention to",
          "anything i should worry about this week", "what to watch out for", "financial recommendations"}},
        {SemanticIntent::cashTightDiagnostics,
         {"are we at bad condition", "how are we doing financially", "how is our business doing",
          "are we broke or losing money", "cash flow pressure diagnostics", "how is the business situation",
          "are we doing okay financially", "business profitability and viability"}},
        {SemanticIntent::moneyOwed,
         {"who owes me money", "money owed across clients", "uncollected receivables and unpaid invoices",
          "customer debt and outstanding balances", "who still needs to pay us", "who still need pay me",
          "collect open invoices"}},
        {SemanticIntent::upcomingObligations,
         {"what is our due date coming near", "upcoming bills and commitments", "scheduled outgoings due next week",
          "future payments timeline", "what bills are due soon", "upcoming payments"}},
        {SemanticIntent::spendingBreakdown,
         {"where did most of my money go", "spending breakdown and expense drivers", "highest cost categories",
          "where is all my cash going", "where tf is all my money going", "top spending this month"}},
        {SemanticIntent::safeToSpend,
         {"can I afford this purchase", "safe to spend buffer amount", "how much can I safely spend",
          "available spendable cash after reserves"}},
        {SemanticIntent::taxSummary,
         {"estimated tax reserve and obligations", "gst and vat summary", "tax deductible expenses set aside"}},
        {SemanticIntent::checkIn,
         {"how are you today", "how are you doing assistant", "how is your day going", "how are things with you"}},
        {SemanticIntent::casualGreeting, {"hello there", "hey good morning", "hi greetings"}},
        {SemanticIntent::appreciation, {"thank you so much", "great job appreciate it", "awesome thanks"}},
        {SemanticIntent::capability,
         {"who are you and what can you do", "what are your features", "explain your capabilities"}},
    };
    return anchors;
}

std::optional<OnDeviceSemanticVectorEngine::Classification> OnDeviceSemanticVectorEngine::classify(
    std::string_view query) const {
    if (!embedding_) return std::nullopt;
    // A question without a vector goes on as an empty one, scores 0 throughout and is turned away
    // by the minimum at the end.
    const std::vector<double> question = embedding_->vector(query).value_or(std::vector<double>{});
    const auto& intents = intentAnchors();
    std::optional<Classification> best;
    for (std::size_t i = 0; i < intents.size(); ++i) {
        double score = 0;
        // Guards against fewer vector lists than intents, such as an empty AnchorVectors: the
        // intents without one score 0.
        if (i < anchors_.size()) {
            for (const std::vector<double>& phrase : anchors_[i])
                score = std::fmax(score, similarity(SentenceEmbedding::cosineDistance(question, phrase)));
        }
        // The first intent is taken even at 0, so best is filled from then on. If monthlySummary
        // and spendingBreakdown both reach 0.6, monthlySummary stays because it comes earlier.
        if (!best || score > best->confidence) best = Classification{intents[i].intent, score};
    }
    if (!best || best->confidence < minimumScore) return std::nullopt;
    return best;
}

}  // namespace vorstel
