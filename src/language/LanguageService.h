#pragma once
// LanguageService: the assistant's language service. One object for the life of the application,
// made by the desktop session (tests make their own over in-memory settings and a fake model). This
// header holds its core:
// - Model tiers: which on-device model the assistant may use (activeModelTier), how that choice is
//   made and remade (detectDeviceCapability, the stored preference) and the tiers a caller may walk
//   (modelTierOrder); respond sends one prompt to one tier under that tier's deadline.
// - Reading what a person typed: the money amounts stated (statedAmounts), what the first one
//   refers to (classifyStatedAmount), yes or no (affirmation), how strongly the text around a number
//   marks it as money (currencyProximityScore), and one amount out of a typed or spoken entry
//   (extractAmountFromSpokenText).
// - Testing text a model wrote against the figures it was given (preservesFigures, addsVerdict) and
//   entry text against blocked phrases (containsAdversarialPattern).
//
// Entries in one sentence (EntryParser.h), the For You card (ForYouInsight.h) and payment reminders
// (PaymentReminder.h) are the service's other rule-based parts, each in its own file.
//
// On this platform only the Qwen model can run: the operating-system model and the Gemma runtime do
// not exist here, so their tiers are never usable, a Gemma model file changes nothing, and detection
// chooses between `qwen` and `deterministic`.
//
// The text tests use fixed word lists and patterns and no model. They read lower-cased text (full
// Unicode lower-casing, the only normalisation) and never fail: empty, huge or malformed text (bytes
// that are not UTF-8 read as U+FFFD), digits of other scripts (skipped) and numbers beyond every
// range all give a defined answer. A "character" in a window is a user-perceived character, except in
// currencyProximityScore, which counts UTF-16 code units.
//
// Thread-safety: the tier members and respond belong to the main thread. The text tests read no
// state and may run on any thread.

#include "finance/AmountClaim.h"
#include "finance/ToolSchemas.h"
#include "language/ActiveModelTier.h"
#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "platform/Task.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class LanguageService final : public StatedAmountReader {
public:
    // The stored preference: the raw value of an ActiveModelTier.
    static constexpr std::string_view kPreferredTierKey = "vorstel_preferred_model_tier";
    // How long a Qwen reply may take before the caller goes on without it.
    static constexpr std::chrono::milliseconds kQwenReplyDeadline{30'000};
    // The largest amount extractAmountFromSpokenText gives.
    static constexpr double kLargestSpokenAmount = 10'000'000;

    struct Services {
        Settings& settings;
        MainQueue& mainQueue;
        LocalModelBackend& qwen;
    };

    // Runs the first detection, so the tier is settled before anyone reads it.
    explicit LanguageService(Services services);
    LanguageService(const LanguageService&) = delete;
    LanguageService& operator=(const LanguageService&) = delete;

    // --- Model tiers

    ActiveModelTier activeModelTier() const { return activeModelTier_; }
    AICapabilityLevel capabilityLevel() const { return capabilityLevel_; }

    // Chooses the tier again, first rule that applies: a stored preference for `qwen` while Qwen can
    // run; Qwen can run; otherwise `deterministic` (with `light`). A model tier goes with `standard`.
    // Run when the preference is written and, by the model download managers, whenever a model
    // file becomes ready or stops being ready.
    void detectDeviceCapability();

    // The stored preference; nothing when none is stored or the text is not exactly a raw value
    // (the case name "qwen" included). Preferring a tier that is not `qwen` changes nothing.
    std::optional<ActiveModelTier> preferredModelTier() const;
    // Stores the tier's raw value, or removes the key for nothing; then detects again.
    void setPreferredModelTier(std::optional<ActiveModelTier> tier);

    // The tiers a caller may try, in order: [qwen] while the active tier is `qwen` and Qwen can
    // still run at this moment, otherwise empty, the signal to use the rule-based path. Never
    // loads a model.
    std::vector<ActiveModelTier> modelTierOrder() const;

    // Whether the tier's back end can run here now: Qwen when its model is available, the
    // deterministic tier always, the other two never on this platform.
    bool isUsable(ActiveModelTier tier) const;

    // --- Tier replies

    // One reply from the tier's back end within its deadline, or nothing: Qwen under the
    // 30-second deadline race (a late back end is asked to stop); the deterministic tier at once
    // without touching a model; the other two tiers at once, having no back end here. A caller that
    // gives up requests `stop`: the model is stopped and the reply is nothing, at once. Never fails.
    // On the main thread.
    Task<std::optional<std::string>> respond(ActiveModelTier tier, std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop = {});

    // --- Stated amounts and answer checks

    // What a stated amount refers to: only `availableFunds` and `purchasePrice` are readings of a
    // message.
    using StatedAmountKind = AmountRole;

    // The money amounts the text states, each rounded to cents; empty when none. A number counts
    // when a currency sign or word, or a k or m, marks it; unmarked, it does not count when a unit
    // follows it ("%", "percent", an ordinal ending, a month name, "hours", "items", "customers",
    // "invoices", "bills" and the like), when it is 31 or less after a month name, when it equals a
    // count of invoices and "each" follows it, or when it is a year (1900 to 2100, written as four
    // digits, right after "in", "since", "by", "until" or a month name).
    std::set<double> statedAmounts(std::string_view text) const override;

    // What the first number of the text refers to, from the words in the 30 characters before it:
    // words of money held ("i have", "saved", "budget of", ...) give `availableFunds`, words of a
    // price ("costs", "for a", "spend", ...) `purchasePrice`; both or neither, or no digit, nothing.
    std::optional<StatedAmountKind> classifyStatedAmount(std::string_view text) const override;

    // A number's place in a text, in UTF-16 code units.
    struct Utf16Range {
        std::size_t location = 0;
        std::size_t length = 0;
    };
    // 0, 2 or 4: 2 when "$" is the code unit right before the number, and 2 more when the 12 code
    // units after it hold "dollar", "buck", "cent", "euro", "pound" or "quid". The text is searched
    // as given (callers pass lower-cased text). A range outside the text scores what the text
    // around it allows.
    static int currencyProximityScore(std::string_view text, Utf16Range numberRange);

    // True for a yes, false for a no, nothing when neither. Whole words only ("yesterday" is no
    // "yes"); a yes word anywhere wins over a no word anywhere, except a yes word right after "not"
    // or a contraction ending in "n't" ("that's not right", "not sure"), which counts as no yes.
    static std::optional<bool> affirmation(std::string_view text);

    // True when the generated text keeps to the source's figures: every figure it writes is written
    // the same way in the source ("500" and "500.00" differ), and it keeps at least one when the
    // source has any. Figures are runs of number characters and full stops; a comma between digits
    // followed by exactly three digits is a thousands separator and stays inside its figure, so
    // "$1,200.50" is the one figure "1200.50".
    static bool preservesFigures(std::string_view text, std::string_view source);

    // True when the text holds a verdict phrase ("you can afford", "sure thing", "go ahead", ...)
    // that the source does not hold.
    static bool addsVerdict(std::string_view text, std::string_view source);

    // True when the text holds one of the blocked phrases of injected instructions or destructive
    // commands ("ignore previous instructions", "system:", "drop table", "<script", ...).
    static bool containsAdversarialPattern(std::string_view text);

    // --- Amount reading

    // One amount read out of a typed or spoken entry. isLowConfidence is true exactly when there is
    // no amount, so that the caller asks.
    struct SpokenAmount {
        std::optional<double> amount;
        bool isLowConfidence = true;
        bool operator==(const SpokenAmount&) const = default;
    };

    // In this order, the first step that reads an amount wins:
    // 1. figures in digits, with an optional k, m or "grand" ("$1,200.50", "50k"); of several, the
    //    one the currency signs and words mark most strongly, the first on a tie; years (as in
    //    statedAmounts) are not figures;
    // 2. fixed phrases: "a buck fifty", "half a million", "quarter million", "half a grand",
    //    "a grand";
    // 3. number words before "grand", read as one number ("twenty five grand" is 25,000);
    // 4. an amount in words, with hundreds, thousands, millions and cents ("twenty five dollars and
    //    fifty cents"). The number words must make one number: words that make several ("two
    //    fifty", "five coffees and three teas") or "fifteen or fifty" give no amount.
    // Amounts above 10,000,000 are never given; amounts are rounded to cents.
    static SpokenAmount extractAmountFromSpokenText(std::string_view text);
    // The amount alone.
    static std::optional<double> extractSpokenAmount(std::string_view text);

private:
    Settings& settings_;
    MainQueue& mainQueue_;
    LocalModelBackend& qwen_;
    AICapabilityLevel capabilityLevel_ = AICapabilityLevel::light;
    ActiveModelTier activeModelTier_ = ActiveModelTier::deterministic;
};

}  // namespace vorstel
