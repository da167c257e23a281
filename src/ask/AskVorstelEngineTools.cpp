// The ask engine's tool answers: one named calculation run and phrased, the questions asked back
// when a what-if lacks a figure, the replies that resume it, the amounts the conversation
// remembers, tool selection by a model and the walk over the model tiers.

#include "agent/AgentSettingTools.h"
#include "ask/AskVorstelEngine.h"
#include "ask/ConversationIntentResolver.h"
#include "ask/GroundedAnswerWriter.h"
#include "ask/LocalProse.h"
#include "figures/BookFigures.h"
#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"
#include "finance/ToolSchemas.h"
#include "kit/Log.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "memory/PreferenceScopeReader.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

// Takes one tool call through its checks, its calculation, its phrasing and what the conversation
// keeps of it. When a figure is missing or unclear, answer() returns a question and holds the call
// as it stands; resume() reads the reply into that call and hands back the parts answer() takes.
// Claims, facts, the scenario and the held call live in the conversation context, read as a whole
// and altered through change(). A call can also come from a model through selectTool(), which
// grounds its arguments first. localized() swaps the currency symbol on a finished message.
constexpr std::string_view kExpense = "hypotheticalExpense";
constexpr std::string_view kIncome = "hypotheticalIncome";
constexpr std::string_view kFunds = "availableFunds";
constexpr std::string_view kBuffer = "bufferOverride";
constexpr std::string_view kAssumptions = "assumptions";

// Arguments are text. An absent one and one that doesn't read as a number both come back empty.
std::optional<double> argumentNumber(const ToolArguments& args, std::string_view name) {
    auto found = args.find(std::string(name));
    if (found == args.end()) return std::nullopt;
    return ToolSchemas::decimalNumber(found->second);
}

// Zero and negative amounts count as not given, so a price of 0 leads to the price question.
bool isPositiveAmount(const ToolArguments& args, std::string_view name) {
    auto value = argumentNumber(args, name);
    return value && *value > 0;
}

bool has(const ToolArguments& args, std::string_view name) { return args.contains(std::string(name)); }

}  // namespace

// An opening balance of zero or less counts as none, but a single account or active transaction is
// enough to make the books non-empty.
bool AskVorstelEngine::booksAreEmpty() const {
    const auto& opening = store_.currentBusiness().openingBalance;
    return store_.activeTransactions().empty() && store_.financialAccounts().empty() && !(opening && *opening > 0);
}

// For a what-if the checks run in a fixed order: what a stated amount means, the price, whether
// any cash is known, then whether claimed funds agree with the books. Each returns at once, so the
// person gets one question at a time. An empty result means the tool failed.
Task<std::optional<AskVorstelMessage>> AskVorstelEngine::answer(StructuredToolCall call, std::string question,
                                                                std::optional<double> claimedFunds, bool reclassify,
                                                                std::stop_token stop) {
    ToolArguments args = call.arguments;
    std::optional<double> funds = claimedFunds;
    if (funds && !argumentAmount(*funds)) funds.reset();  // no calculation takes it
    const ToolName tool = call.tool;
    // Captures `args` by reference, so the held call includes any argument erased before the
    // question is asked.
    const auto held = [&](PendingQuestion kind, std::string awaiting, std::optional<double> claimed) {
        return PendingToolCall(StructuredToolCall(tool, args), kind, std::move(awaiting), claimed);
    };

    if (tool == ToolName::simulateScenario) {
        // An amount in the question that could be what the person has or what the thing costs.
        if (reclassify && !funds && !has(args, kFunds)) {
            const std::optional<double> amount = LanguageService::extractSpokenAmount(question);
            if (amount && *amount > 0 && argumentAmount(*amount)) {
                const std::optional<AmountRole> kind = language_.classifyStatedAmount(question);
                if (!kind) {
                    // The amount travels in the claimed-funds slot although its meaning is still
                    // open; resume() then keeps it there or moves it to the expense.
                    co_return ask("Is " + money(*amount) + " what you have, or what it costs?",
                                  held(PendingQuestion::amountMeaning, "", amount));
                }
                if (*kind == AmountRole::availableFunds) {
                    if (argumentNumber(args, kExpense) == amount) args.erase(std::string(kExpense));
                    funds = amount;
                }
            }
        }
        // An income alone is enough to run a what-if.
        if (!isPositiveAmount(args, kExpense) && !isPositiveAmount(args, kIncome)) {
            co_return ask(priceQuestion(question), held(PendingQuestion::argument, std::string(kExpense), funds));
        }
        if (booksAreEmpty()) {
            const auto claims = conversationContext().claims;
            // Cash is known through an argument or through a remembered claim that is still usable
            // as input.
            const bool known = has(args, kFunds) || std::any_of(claims.begin(), claims.end(), [](const auto& claim) {
                                   return claim.role == AmountRole::availableFunds && claim.isUsableAsInput();
                               });
            if (!known) {
                co_return ask(std::string(kNoCashRecorded),
                              held(PendingQuestion::argument, std::string(kFunds), std::nullopt));
            }
        }
        // A yes makes resume() fill in availableFunds, which skips this check; a no comes back
        // without claimed funds.
        if (funds && !has(args, kFunds)) {
            const double cash = recordedCash();
            // Within the tolerance, the claimed figure is dropped quietly and the calculation runs
            // without an availableFunds argument.
            if (std::fabs(cash - *funds) > kCashTolerance) {
                co_return ask("I've only got " + money(cash) + " recorded. Does your " + money(*funds) +
                                  " include savings outside Vorstel?",
                              held(PendingQuestion::outsideSavings, "", funds));
            }
        }
    }

    // Runs for every tool, and for a what-if only after its own checks have passed.
    if (auto missing = ToolSchemas::clarification(tool, args)) {
        co_return ask(missing->question, held(PendingQuestion::argument, missing->argument, funds));
    }

    report(TurnStage::Kind::calculating);
    FinancialTools tools(store_, FinancialTools::Environment{.clock = store_.clock(),
                                                             .calendar = store_.calendar(),
                                                             .localeId = store_.localeId(),
                                                             .auditLog = auditLog_});
    ToolExecutor executor(tools, store_, ToolExecutor::Environment{store_.clock(), store_.calendar()});
    const ToolExecutionResult result = executor.execute(StructuredToolCall(tool, args));

    // A proposal returns before anything is stored: it awaits a decision, so it leaves no result,
    // scenario or fact behind.
    if (result.requiresConfirmation && result.proposal) {
        AskVorstelMessage message = AskVorstelMessage::answer(result.outputText);
        message.proposal = result.proposal;
        co_return message;
    }
    if (!result.success) co_return std::nullopt;

    report(TurnStage::Kind::composing);
    std::vector<CalculationLine> lines;
    // Copied rather than moved, because the snapshot is stored and read again below.
    if (result.snapshot) lines = result.snapshot->lines;
    std::string text = co_await GroundedAnswerWriter::write(language_, std::string(question), result.outputText,
                                                            std::move(lines), result.outputText, stop);

    std::optional<std::string> assumptions;
    if (tool == ToolName::simulateScenario) {
        if (auto found = args.find(std::string(kAssumptions)); found != args.end()) assumptions = found->second;
        // Fixed wording is added after the writer has finished, so it reaches the person word for
        // word.
        text += kRunningCosts;
        const bool hasBuffer = store_.currentBusiness().safetyBuffer.has_value();
        auto buffer = args.find(std::string(kBuffer));
        // With no buffer in the call or the profile, the answer still goes out and the buffer
        // question rides along at its end. That is why the pending call is set here directly
        // instead of through ask(). A buffer given in the call alone gets a note on its scope, and
        // a profile buffer needs neither.
        if (buffer == args.end() && !hasBuffer) {
            const PendingToolCall pending = held(PendingQuestion::bufferChoice, "", funds);
            change([&](ConversationContext& context) { context.pendingTool = pending; });
            change([&](ConversationContext& context) { context.openQuestionText = std::string(kBufferQuestion); });
            text += "\n\n";
            text += kBufferQuestion;
        } else if (buffer != args.end() && !hasBuffer) {
            const std::optional<double> value = ToolSchemas::decimalNumber(buffer->second);
            text += "\n\nThat " + (value ? money(*value) : "$" + buffer->second) +
                    " applies to this question only \u2014 Settings \u2192 Currency & Format keeps it out of every "
                    "figure from now on.";
        }
        // Keeps the arguments that were really used, after any reclassification above.
        change([&](ConversationContext& context) { context.scenario = StructuredToolCall(tool, args); });
    }

    std::optional<ResultSnapshot> snapshot = result.snapshot;
    // A result with text but no snapshot gets a bare one, so that lastResultID has something to
    // point to.
    if (!snapshot && !result.isEmptyResult) {
        snapshot = ResultSnapshot(Uuid::random(), tool, std::nullopt, result.outputText, {}, store_.clock().now(),
                                  ledgerEntryCount());
    }
    // An empty result clears the id, so a later challenge isn't checked against an older answer.
    change([&](ConversationContext& context) {
        context.lastResultID = snapshot ? std::optional<Uuid>(snapshot->id) : std::nullopt;
    });
    if (snapshot) conversations_.append(*snapshot);
    rememberEstablishedFigure({std::string(rawValue(tool))});

    if (result.snapshot) {
        for (const auto& line : result.snapshot->lines) {
            // Only lines taken from the records become facts; provided and other figures stay out.
            if (line.source != FigureSource::recorded) continue;
            const ConfirmedFact fact(line.label, line.value, FigureSource::recorded, ledgerEntryCount(),
                                     store_.clock().now());
            change([&](ConversationContext& context) { context.facts.push_back(fact); });
        }
    }
    // New facts go on the end, so the oldest are cut from the front: three over the limit removes
    // the first three. Without the size test, a short list would put the erase position before
    // begin().
    if (conversationContext().facts.size() > kFactLimit) {
        change([&](ConversationContext& context) {
            context.facts.erase(context.facts.begin(), context.facts.end() - static_cast<std::ptrdiff_t>(kFactLimit));
        });
    }

    AskVorstelMessage message = AskVorstelMessage::answer(std::move(text));
    message.actionLabel = "View Activity";
    message.actionTarget = "activity";
    // Filled for what-ifs only; other tools leave it empty.
    message.calculation = assumptions;
    message.snapshot = snapshot;
    co_return message;
}

std::string AskVorstelEngine::toolSelectionPrompt() const {
    std::string prompt = ToolSchemas::compactToolSchemaPrompt();
    if (store_.currentBusiness().usageMode == AppUsageMode::personal) prompt += kPersonalToolSentence;
    prompt += ToolSchemas::toolCallReplyFormat;
    return prompt;
}

// Gives no call when the model doesn't reply, when its reply can't be parsed, or when the tool
// doesn't suit personal books.
Task<std::optional<StructuredToolCall>> AskVorstelEngine::selectTool(std::string question, std::stop_token stop) {
    std::optional<std::string> system = toolSelectionPrompt();
    const std::optional<std::string> reply = co_await generate(std::move(system), std::move(question), stop);
    if (!reply) co_return std::nullopt;
    const std::optional<StructuredToolCall> parsed = ToolSchemas::parseToolCall(*reply);
    if (!parsed) co_return std::nullopt;
    // Enforced here as well as through the prompt, since a model can pick a tool regardless of its
    // instructions.
    if (store_.currentBusiness().usageMode == AppUsageMode::personal &&
        (parsed->tool == ToolName::getMoneyOwed || parsed->tool == ToolName::getRevenue)) {
        co_return std::nullopt;
    }
    co_return ToolSchemas::groundedArguments(*parsed, conversationContext().claims);
}

// Not a coroutine itself: it passes on the task from firstReply(), with a missing system prompt
// sent as empty text.
Task<std::optional<std::string>> AskVorstelEngine::generate(std::optional<std::string> systemPrompt,
                                                            std::string userPrompt, std::stop_token stop) {
    return LocalProse::firstReply(language_, systemPrompt.value_or(""), std::move(userPrompt), true, std::move(stop));
}

// Reads a reply according to the kind of question that was asked. An empty result means the reply
// didn't settle it. `pending` stays untouched, as the changes go into a copy of its call.
std::optional<AskVorstelEngine::Resumed> AskVorstelEngine::resume(const PendingToolCall& pending,
                                                                  std::string_view reply) {
    std::optional<double> amount = LanguageService::extractSpokenAmount(reply);
    std::optional<std::string> amountText;
    if (amount) amountText = argumentAmount(*amount);
    // From here the amount and its text are both present or both absent, so the cases below test
    // one and use the other.
    if (!amountText) amount.reset();  // nothing unfit for an argument goes on
    const std::string lower = text::lowercased(reply);
    StructuredToolCall call = pending.call;

    switch (pending.kind) {
        case PendingQuestion::argument:
            if (!amount) return std::nullopt;
            call.arguments[pending.awaiting] = *amountText;
            // Claimed funds are carried along, so answer() can still compare them with the books
            // once the missing figure is in.
            return Resumed{call, pending.claimedFunds, std::nullopt};
        case PendingQuestion::outsideSavings: {
            const std::optional<bool> yes = LanguageService::affirmation(lower);
            if (!yes) return std::nullopt;
            // A no means the books hold everything, so both the argument and the claim are
            // dropped.
            if (!*yes) {
                call.arguments.erase(std::string(kFunds));
                return Resumed{call, std::nullopt, std::nullopt};
            }
            // A figure in the reply wins over the earlier one: with 5000 pending, a yes that names
            // 6200 uses 6200.
            const std::optional<double> figure = amount ? amount : pending.claimedFunds;
            if (!figure) return std::nullopt;
            const std::optional<std::string> figureText = argumentAmount(*figure);
            if (!figureText) return std::nullopt;
            std::optional<std::string> quote;
            // Quoted only when the reply itself states the amount; a bare "yes" contains no figure
            // to quote.
            if (amount) quote = std::string(reply);
            remember(AmountClaim(Uuid::random(), *figure, AmountRole::availableFunds, ClaimSource::userStatement,
                                 ClaimStatus::accepted, quote, store_.clock().now()));
            call.arguments[std::string(kFunds)] = *figureText;
            return Resumed{call, figure, std::nullopt};
        }
        case PendingQuestion::bufferChoice: {
            if (!amount) return std::nullopt;
            call.arguments[std::string(kBuffer)] = *amountText;
            // A standing choice changes the profile only through a card the person confirms.
            std::optional<LedgerMutationProposal> card;
            // The buffer is already in the call, so this calculation uses it whether or not a card
            // can be offered.
            if (PreferenceScopeReader::scope(reply) == PreferenceScope::standing)
                card = safetyBufferCard(*amount, reply);
            return Resumed{call, pending.claimedFunds, card};
        }
        case PendingQuestion::amountMeaning: {
            // Exactly one of the two readings must hold. "Total cost" hits both lists and "not
            // sure" hits neither, and both leave the question unanswered.
            const bool having = text::containsAny(lower, {"saving", "i have", "in the bank", "all i", "total"});
            const bool cost = text::containsAny(lower, {"price", "cost"});
            if (!pending.claimedFunds) return std::nullopt;
            const std::optional<std::string> claimed = argumentAmount(*pending.claimedFunds);
            if (cost && !having && claimed) {
                call.arguments[std::string(kExpense)] = *claimed;
                return Resumed{call, std::nullopt, std::nullopt};
            }
            if (having && !cost) {
                // The amount was money held, so any expense goes and, unless there is an income,
                // answer() asks for the price next.
                call.arguments.erase(std::string(kExpense));
                return Resumed{call, pending.claimedFunds, std::nullopt};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Builds a card that changes a setting and moves no money: the amount and the delta are 0, and
// safe to spend is the same before and after. The value is written with two decimals, so 1500
// becomes "1500.00".
std::optional<LedgerMutationProposal> AskVorstelEngine::safetyBufferCard(double amount, std::string_view reply) const {
    static constexpr std::string_view kSetting = "safety buffer";
    const std::string value = numbertext::fixed(amount, 2);
    const double safeToSpend = BookFigures(store_).safeToSpend();
    LedgerMutationProposal card{
        .id = Uuid::random(),
        .mutation = ProposedMutation(AgentActionMutation{std::string(AgentSettingTools::kToolName),
                                                         {{"setting", std::string(kSetting)}, {"value", value}},
                                                         false}),
        .merchantOrCounterparty = std::string(kSetting),
        .amount = 0,
        .sourceAccount = {},
        .destinationAccount = {},
        .currentSafeToSpend = safeToSpend,
        .projectedSafeToSpend = safeToSpend,
        .safeToSpendDelta = 0,
        .explanation = "Set the safety buffer to " + value + ".",
        .createdAt = store_.clock().now(),
        .origin = ProposalOrigin::conversationalAI,
        .rawUtterance = std::string(reply),
    };
    const auto auditLog = auditLog_ ? auditLog_ : AccountingDatabase::shared();
    if (!auditLog) {
        log::error("AskVorstelEngine", "Safety buffer card not offered: there is no audit log");
        return std::nullopt;
    }
    // The proposal must be in the audit log before the person sees it. If there is no log or the
    // write fails, the card is withheld.
    if (auto recorded = auditLog->recordProposalAudit(card); !recorded) {
        log::error("AskVorstelEngine", "Safety buffer card not offered: {}", recorded.error().description());
        return std::nullopt;
    }
    return card;
}

// Keeps at most one accepted claim per role. If 5000 is the accepted available funds and 6200
// arrives, 5000 becomes superseded and 6200 is appended. Old claims stay in the list, where
// challengeAnswer() can still find them. The new claim is added after the loop, so it can't
// supersede itself.
void AskVorstelEngine::remember(AmountClaim claim) {
    const std::vector<AmountClaim> claims = conversationContext().claims;
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (claims[i].role != claim.role || claims[i].status != ClaimStatus::accepted) continue;
        change([&](ConversationContext& context) { context.claims[i].status = ClaimStatus::superseded; });
    }
    change([&](ConversationContext& context) { context.claims.push_back(claim); });
}

// Either tool leads to the same claim, and its value is the recorded cash, not the safe-to-spend
// figure. Returning after the first match keeps it to one claim; other tools add none.
void AskVorstelEngine::rememberEstablishedFigure(const std::vector<std::string>& tools) {
    for (ToolName establishing : {ToolName::getSafeToSpend, ToolName::getCurrentCash}) {
        if (std::find(tools.begin(), tools.end(), rawValue(establishing)) == tools.end()) continue;
        remember(AmountClaim(Uuid::random(), recordedCash(), AmountRole::availableFunds, ClaimSource::toolResult,
                             ClaimStatus::accepted, std::nullopt, store_.clock().now()));
        return;
    }
}

// Names the thing asked about if the question has a subject, falls back on the conversation's
// topic, and otherwise asks in general terms.
std::string AskVorstelEngine::priceQuestion(std::string_view question) const {
    std::optional<std::string> subject = ConversationIntentResolver::subject(question);
    if (!subject) subject = conversationContext().topic;
    if (subject) return "How much is the " + *subject + "?";
    return "How much would you spend?";
}

// Amounts are worded with "$" up to this point, and each "$" in the text, calculation and evidence
// is swapped here. A changed message gets a new id; with "$" as the symbol it is returned as it
// is.
AskVorstelMessage AskVorstelEngine::localized(const AskVorstelMessage& message) const {
    const std::string symbol = store_.currencySymbol();
    if (symbol == "$") return message;
    const auto replaced = [&](const std::string& text) {
        std::string out;
        // Builds a separate string, so a symbol that itself contains "$" is not replaced again.
        for (char c : text) {
            if (c == '$') {
                out += symbol;
            } else {
                out += c;
            }
        }
        return out;
    };
    AskVorstelMessage out = message;
    out.id = Uuid::random();
    out.text = replaced(message.text);
    if (message.calculation) out.calculation = replaced(*message.calculation);
    if (message.evidence) {
        out.evidence->formattedValue = replaced(message.evidence->formattedValue);
        out.evidence->formulaExplanation = replaced(message.evidence->formulaExplanation);
    }
    return out;
}

}  // namespace vorstel
