/*
 * Runs the engine's single steps without a whole turn: answering a chosen tool call, resuming a
 * held question with the person's reply, picking a tool through a canned model, and putting the
 * currency symbol into a message. The steps meet in the conversation context. A call that lacks
 * something leaves a PendingToolCall there, resume() turns that and a reply into a completed call,
 * and claims and facts collect for later questions. Setting changes go further, through a proposal
 * card that alters the business only once it is committed.
 */
#include "AskEngineFixture.h"
#include "agent/AgentSettingTools.h"
#include "finance/ToolSchemas.h"
#include "store/AccountingStore.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vorstel {
namespace {

using Args = ToolArguments;

// Adds shorthands over the shared fixture: one that answers a tool call and waits for the message,
// one that gives the books a cash balance, and one that builds an accepted claim with no quote.
class AskEngineTools : public testing::AskEngineFixture {
protected:
    // The defaults describe a what-if about a van with no claimed funds, so a test names only what
    // differs. An empty result means the engine had no answer to give.
    std::optional<AskVorstelMessage> answer(Args args, std::string question = "can i buy a van",
                                            std::optional<double> funds = std::nullopt, bool reclassify = false,
                                            ToolName tool = ToolName::simulateScenario) {
        return run(engine().answer(StructuredToolCall(tool, std::move(args)), std::move(question), funds, reclassify));
    }
    void cash(double amount) { add("Opening sale", amount, TransactionType::income, "Sales", daysFromNow(-3)); }
    AmountClaim claim(double value, AmountRole role, ClaimSource source) {
        return AmountClaim(Uuid::random(), value, role, source, ClaimStatus::accepted, std::nullopt, clock->now());
    }
};

TEST_F(AskEngineTools, WhatIfWithoutAPriceAsksForIt) {
    cash(5000);
    // The noun in the question comes first, then the topic held from earlier turns. With neither,
    // the wording falls back to a plain amount.
    const struct {
        const char* question;
        std::optional<std::string> topic;
        const char* asked;
    } cases[] = {
        {"can i buy a van", std::nullopt, "How much is the van?"},
        {"what if i spend some", std::nullopt, "How much would you spend?"},
        {"what if i do it", std::string("boat"), "How much is the boat?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        // Set for every case, so the empty topic of the second case also clears what the one
        // before it may have left.
        setContext([&](ConversationContext& context) { context.topic = c.topic; });
        const auto message = answer({{"description", "x"}}, c.question);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text, c.asked);
        ASSERT_TRUE(context().pendingTool);
        EXPECT_EQ(context().pendingTool->kind, PendingQuestion::argument);
        // Names the argument that the next reply is to fill, which is how resume() knows where a
        // bare amount belongs.
        EXPECT_EQ(context().pendingTool->awaiting, "hypotheticalExpense");
        EXPECT_EQ(context().openQuestionText, std::optional<std::string>(c.asked));
    }
}

TEST_F(AskEngineTools, EmptyBooksAskForTheCashUnlessAUsableClaimGivesIt) {
    // The price is given, so the missing cash is the only thing left to ask about.
    const auto asked = answer({{"hypotheticalExpense", "1000"}});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, "There is no cash balance recorded yet. How much do you have available?");
    EXPECT_EQ(context().pendingTool->awaiting, "availableFunds");

    // The assistant's own figure is no input.
    setContext([&](ConversationContext& c) {
        c.claims = {claim(3000, AmountRole::availableFunds, ClaimSource::assistantClaim)};
    });
    EXPECT_EQ(answer({{"hypotheticalExpense", "1000"}})->text, asked->text);

    setContext([&](ConversationContext& c) {
        // Added behind the assistant's claim of the same amount. The source alone makes the
        // difference, and the unusable claim in front doesn't hide the usable one.
        c.claims.push_back(claim(3000, AmountRole::availableFunds, ClaimSource::userStatement));
    });
    const auto ran = answer({{"hypotheticalExpense", "1000"}});
    ASSERT_TRUE(ran);
    EXPECT_NE(ran->text, asked->text);
    EXPECT_TRUE(ran->snapshot);
}

TEST_F(AskEngineTools, ClaimedFundsAgainstRecordedCash) {
    // The claim of 5000 is 0.80 away from the recorded cash and passes as agreeing. After the 2.80
    // fuel expense the books hold 4998, a gap of 2, and the engine asks instead of calculating.
    cash(5000.80);
    const auto agrees = answer({{"hypotheticalExpense", "1000"}}, "van", 5000.0);
    ASSERT_TRUE(agrees);
    EXPECT_TRUE(agrees->snapshot) << agrees->text;

    // Claimed funds no calculation could take are none at all.
    const auto infinite = answer({{"hypotheticalExpense", "1000"}}, "van", std::numeric_limits<double>::infinity());
    ASSERT_TRUE(infinite);
    EXPECT_TRUE(infinite->snapshot) << infinite->text;

    add("Fuel", 2.80, TransactionType::expense, "Travel", daysFromNow(-1));
    const auto asks = answer({{"hypotheticalExpense", "1000"}}, "van", 5000.0);
    ASSERT_TRUE(asks);
    EXPECT_EQ(asks->text, "I've only got $4998 recorded. Does your $5000 include savings outside Vorstel?");
    EXPECT_EQ(context().pendingTool->kind, PendingQuestion::outsideSavings);
    // The claimed figure is held with the question, so the person needn't repeat it in the reply.
    EXPECT_EQ(context().pendingTool->claimedFunds, std::optional<double>(5000.0));
}

TEST_F(AskEngineTools, UnclassifiedAmountAsksWhatItIsAndTheReplyDecides) {
    cash(5000);
    // The last argument marks the amount in the question as unclassified. Recorded cash doesn't
    // help here, because the doubt is about what the 18000 means.
    const auto asked = answer({{"description", "van"}}, "what about $18000?", std::nullopt, true);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, "Is $18000 what you have, or what it costs?");
    // Copied once so that the three replies below start from the same held call.
    const PendingToolCall pending = *context().pendingTool;
    EXPECT_EQ(pending.kind, PendingQuestion::amountMeaning);

    const auto price = engine().resume(pending, "it's the price");
    ASSERT_TRUE(price);
    // Amounts are written into arguments as text with a decimal, so 18000 becomes "18000.0".
    EXPECT_EQ(price->call.arguments.at("hypotheticalExpense"), "18000.0");
    EXPECT_EQ(price->claimedFunds, std::nullopt);

    const auto savings = engine().resume(pending, "that's my total savings");
    ASSERT_TRUE(savings);
    // Read as savings, the amount goes to the claimed funds and leaves the price open, so the
    // resumed call can still ask for it.
    EXPECT_FALSE(savings->call.arguments.contains("hypotheticalExpense"));
    EXPECT_EQ(savings->claimedFunds, std::optional<double>(18000));

    // Takes one word from the savings reply and one from the price reply. Such a mix settles
    // nothing, and no meaning is picked.
    EXPECT_EQ(engine().resume(pending, "total price"), std::nullopt);
}

TEST_F(AskEngineTools, WhatIfTextEndsWithRunningCostsAndTheBufferQuestion) {
    cash(20000);
    const auto message = answer({{"hypotheticalExpense", "1000"}, {"assumptions", "cash purchase"}});
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->text.ends_with(
        " That's before insurance, registration and running costs.\n\nHow much would you want to keep untouched?"))
        << message->text;
    EXPECT_EQ(message->actionLabel, std::optional<std::string>("View Activity"));
    EXPECT_EQ(message->actionTarget, std::optional<std::string>("activity"));
    // The assumptions argument is what the message shows as its calculation.
    EXPECT_EQ(message->calculation, std::optional<std::string>("cash purchase"));
    ASSERT_TRUE(message->snapshot);

    const auto c = context();
    ASSERT_TRUE(c.pendingTool);
    EXPECT_EQ(c.pendingTool->kind, PendingQuestion::bufferChoice);
    EXPECT_EQ(c.openQuestionText, std::optional<std::string>("How much would you want to keep untouched?"));
    // The scenario is kept with its arguments exactly as they were passed, so a later turn can
    // change one of them and run it again.
    EXPECT_EQ(c.scenario,
              std::optional<StructuredToolCall>(StructuredToolCall(
                  ToolName::simulateScenario, {{"hypotheticalExpense", "1000"}, {"assumptions", "cash purchase"}})));
    EXPECT_EQ(c.lastResultID, std::optional<Uuid>(message->snapshot->id));
    // The result is stored under the snapshot's own id, the same id that lastResultID points to.
    EXPECT_EQ(conversations.result(message->snapshot->id), message->snapshot);
}

TEST_F(AskEngineTools, BufferForThisQuestionIsWrittenInWholeUnits) {
    cash(20000);
    // With a buffer already in the arguments there is nothing to ask, so the closing question
    // gives way to a note on how far the buffer reaches and no call is held.
    const auto message = answer({{"hypotheticalExpense", "1000"}, {"bufferOverride", "500.0"}});
    ASSERT_TRUE(message);
    // Before, the argument's own text was shown: "That $500.0 applies …".
    EXPECT_TRUE(
        message->text.ends_with(" That's before insurance, registration and running costs.\n\nThat $500 "
                                "applies to this question only \u2014 Settings \u2192 Currency & Format "
                                "keeps it out of every figure from now on."))
        << message->text;
    EXPECT_EQ(context().pendingTool, std::nullopt);
}

TEST_F(AskEngineTools, NineRecordedLinesLeaveTheNewestSixFacts) {
    // Builds ServiceA to ServiceI at 10 to 90, each with a monthly schedule and one matching
    // expense between 41 and 49 days back.
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "Service" + std::string(1, static_cast<char>('A' + i - 1));
        ASSERT_TRUE(TransactionOperations(*store)
                        .addRecurring(recurring(name, 10.0 * i, TransactionType::expense, i, "Monthly"))
                        .ok());
        add(name, 10.0 * i, TransactionType::expense, "Subscriptions", daysFromNow(-40 - i));
    }
    const auto message = answer({}, "what am i paying for", std::nullopt, false, ToolName::getRecurringSubscriptions);
    ASSERT_TRUE(message);
    ASSERT_TRUE(message->snapshot);
    ASSERT_EQ(message->snapshot->lines.size(), 9u);
    const auto facts = context().facts;
    ASSERT_EQ(facts.size(), 6u);
    // Nine lines less the six kept drops the first three, so the facts run from index 3 to index 8
    // in the snapshot's order.
    EXPECT_EQ(facts.front().label, message->snapshot->lines[3].label);
    EXPECT_EQ(facts.back().label, message->snapshot->lines[8].label);
    EXPECT_EQ(facts.back().source, FigureSource::recorded);
}

TEST_F(AskEngineTools, NewerClaimOfARoleSupersedesTheOlder) {
    // The purchase price between the two funds claims shows that a new claim replaces only those
    // of its own role. The replaced one stays in the list, marked superseded, so the count is 3.
    engine().remember(claim(100, AmountRole::availableFunds, ClaimSource::userStatement));
    engine().remember(claim(900, AmountRole::purchasePrice, ClaimSource::userStatement));
    engine().remember(claim(200, AmountRole::availableFunds, ClaimSource::userStatement));
    const auto claims = context().claims;
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(claims[0].status, ClaimStatus::superseded);
    EXPECT_EQ(claims[1].status, ClaimStatus::accepted);
    EXPECT_EQ(claims[2].status, ClaimStatus::accepted);
}

TEST_F(AskEngineTools, SafeToSpendRecordsTheCashFigureAsACalculatedClaim) {
    cash(1234.5);
    // A tool that doesn't establish the cash figure leaves no claim. This also makes sure that the
    // single claim found below comes from the answer.
    engine().rememberEstablishedFigure({"getRunway"});
    EXPECT_TRUE(context().claims.empty());

    ASSERT_TRUE(answer({}, "what's safe to spend", std::nullopt, false, ToolName::getSafeToSpend));
    const auto claims = context().claims;
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].source, ClaimSource::toolResult);
    EXPECT_EQ(claims[0].role, AmountRole::availableFunds);
    // The full value is remembered, not an amount rounded for display.
    EXPECT_DOUBLE_EQ(claims[0].value, 1234.5);
}

TEST_F(AskEngineTools, ResumingTheOtherQuestions) {
    // Carries availableFunds from the start, so that "no" has something to remove and "yes" with a
    // figure has something to overwrite.
    const StructuredToolCall call(ToolName::simulateScenario,
                                  {{"hypotheticalExpense", "1000.0"}, {"availableFunds", "5000.0"}});
    const PendingToolCall savings(call, PendingQuestion::outsideSavings, "", std::nullopt);
    EXPECT_EQ(engine().resume(savings, "yes"), std::nullopt);  // no figure and none held
    const auto no = engine().resume(savings, "no");
    ASSERT_TRUE(no);
    EXPECT_FALSE(no->call.arguments.contains("availableFunds"));

    const auto yes = engine().resume(savings, "yes, 7000 all up");
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->call.arguments.at("availableFunds"), "7000.0");
    // A figure in the reply goes three ways: into the argument, into the claimed funds and into a
    // new claim that quotes the whole reply. The single claim below also shows that the bare "yes"
    // and the "no" recorded none.
    EXPECT_EQ(yes->claimedFunds, std::optional<double>(7000));
    ASSERT_EQ(context().claims.size(), 1u);
    EXPECT_EQ(context().claims[0].quote, std::optional<std::string>("yes, 7000 all up"));

    const PendingToolCall price(call, PendingQuestion::argument, "hypotheticalExpense", 5000.0);
    // The surrounding word, the dollar sign and the comma are all accepted, giving "1250.0". The
    // funds claimed earlier come through untouched.
    const auto resumed = engine().resume(price, "about $1,250");
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->call.arguments.at("hypotheticalExpense"), "1250.0");
    EXPECT_EQ(resumed->claimedFunds, std::optional<double>(5000));
    // An amount no calculation takes never reaches an argument.
    EXPECT_EQ(engine().resume(price, "$20,000,000"), std::nullopt);
    // Here the unusable amount is in the held call and not in the reply; the reply itself is
    // clear, yet nothing is resumed.
    const PendingToolCall meaning(call, PendingQuestion::amountMeaning, "", std::numeric_limits<double>::infinity());
    EXPECT_EQ(engine().resume(meaning, "it's the price"), std::nullopt);
}

TEST_F(AskEngineTools, StandingBufferComesAsACardAndChangesTheProfileOnlyWhenConfirmed) {
    const StructuredToolCall call(ToolName::simulateScenario, {{"hypotheticalExpense", "1000.0"}});
    const PendingToolCall buffer(call, PendingQuestion::bufferChoice, "", std::nullopt);

    // "This time" limits the buffer to the one calculation, so no card comes with it.
    const auto once = engine().resume(buffer, "keep 2000 this time");
    ASSERT_TRUE(once);
    EXPECT_EQ(once->call.arguments.at("bufferOverride"), "2000.0");
    EXPECT_EQ(once->settingCard, std::nullopt);

    // Before, a standing reply wrote the profile at once, with no card and nothing audited.
    const auto standing = engine().resume(buffer, "always keep 5000 aside");
    ASSERT_TRUE(standing);
    // A standing reply does two things at once: the current question runs with the new buffer,
    // while the profile waits for the card.
    EXPECT_EQ(standing->call.arguments.at("bufferOverride"), "5000.0");
    EXPECT_EQ(store->currentBusiness().safetyBuffer, std::nullopt);
    ASSERT_TRUE(standing->settingCard);
    const LedgerMutationProposal& card = *standing->settingCard;
    EXPECT_EQ(card.origin, ProposalOrigin::conversationalAI);
    // The card writes the amount with two decimals, "5000.00", unlike the "5000.0" in the call's
    // argument.
    EXPECT_EQ(card.mutation,
              ProposedMutation(
                  AgentActionMutation{"changeSetting", {{"setting", "safety buffer"}, {"value", "5000.00"}}, false}));
    const auto row = database->fetchProposalAudit(card.id);
    // The outer check is for the read having worked, the inner one for the row being there.
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->status, "proposed");

    // The card's mutation names "changeSetting", so a handler has to be registered under that name
    // before the commit.
    agentTools.tools["changeSetting"] = AgentSettingTools::commit;
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(card));
    EXPECT_EQ(store->currentBusiness().safetyBuffer, std::optional<double>(5000));
}

TEST_F(AskEngineTools, ChangeSettingCommitTakesOnlyValuesItsSettingReads) {
    // A buffer has to be a plain number that isn't negative, so a currency sign is refused. A tax
    // rate may carry a percent sign but not exceed its range, and on or off may be in capitals.
    const struct {
        const char* setting;
        const char* value;
        bool changed;
    } cases[] = {
        {"safety buffer", "250.5", true}, {"safety buffer", "$250", false}, {"safety buffer", "-1", false},
        {"tax rate", "15%", true},        {"tax rate", "101", false},       {"stock", "OFF", true},
        {"stock", "maybe", false},        {"colour", "red", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " = " + c.value);
        // Taken before each case so that a refused value can be compared against the whole
        // business, not just the setting it named.
        const Business before = store->currentBusiness();
        const AgentToolOutcome outcome =
            AgentSettingTools::commit({{"setting", c.setting}, {"value", c.value}}, *store);
        EXPECT_EQ(outcome.ok(), c.changed);
        if (c.changed) {
            EXPECT_EQ(outcome.value(), "The " + std::string(c.setting) + " is now " + c.value + ".");
        } else {
            EXPECT_EQ(outcome.error().message, AgentSettingTools::kNotChanged);
            EXPECT_EQ(store->currentBusiness(), before);
        }
    }
    // The cases share one store, so these are the values left at the end: the refused "$250" and
    // "-1" didn't disturb 250.5, and "15%" is held as the fraction 0.15.
    EXPECT_EQ(store->currentBusiness().safetyBuffer, std::optional<double>(250.5));
    EXPECT_EQ(store->currentBusiness().customTaxRate, std::optional<double>(0.15));
    EXPECT_FALSE(store->currentBusiness().hasStockEnabled);
}

TEST_F(AskEngineTools, ToolSelectionPromptInBothModes) {
    withQwen(R"({"tool": "getMoneyOwed", "arguments": {}})");
    const std::string business = ToolSchemas::compactToolSchemaPrompt() + ToolSchemas::toolCallReplyFormat;
    EXPECT_EQ(run(engine().selectTool("who owes me")),
              std::optional<StructuredToolCall>(StructuredToolCall(ToolName::getMoneyOwed, {})));
    ASSERT_EQ(language.qwen.prompts.size(), 1u);
    EXPECT_EQ(language.qwen.prompts[0].system, business);
    EXPECT_EQ(language.qwen.prompts[0].user, "who owes me");

    editBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    // The canned model still picks getMoneyOwed. In personal mode the pick is refused after the
    // reply, so the rule doesn't depend on the model obeying the prompt.
    EXPECT_EQ(run(engine().selectTool("who owes me")), std::nullopt);
    // The model was asked a second time; personal mode adds a sentence to the prompt and doesn't
    // skip the call.
    ASSERT_EQ(language.qwen.prompts.size(), 2u);
    EXPECT_EQ(language.qwen.prompts[1].system,
              ToolSchemas::compactToolSchemaPrompt() +
                  "\nThese are personal finances: there are no clients, invoices or receivables. Do not pick "
                  "getMoneyOwed or getRevenue." +
                  ToolSchemas::toolCallReplyFormat);
    // The other tool named in the personal prompt is refused in the same way.
    withQwen(R"({"tool": "getRevenue", "arguments": {"period": "thisMonth"}})");
    EXPECT_EQ(run(engine().selectTool("revenue?")), std::nullopt);
}

TEST_F(AskEngineTools, ToolSelectionKeepsOnlyBackedAmounts) {
    // The JSON is found behind leading prose. The question mentions no 5000, so that argument is
    // dropped while the description stays.
    withQwen(
        R"(Sure: {"tool": "simulateScenario", "arguments": {"hypotheticalExpense": "5000", "description": "van"}})");
    auto picked = run(engine().selectTool("can i buy a van"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->arguments, (Args{{"description", "van"}}));

    withQwen("no json here");
    EXPECT_EQ(run(engine().selectTool("q")), std::nullopt);
}

TEST_F(AskEngineTools, GenerateTakesAnEmptyReplyTheProseWalkDoesNot) {
    // An empty string is a reply that says nothing, and a missing value is no reply at all.
    // generate() keeps the two apart.
    withQwen(std::string());
    EXPECT_EQ(run(engine().generate(std::nullopt, "q")), std::optional<std::string>(""));
    withQwen(std::nullopt);
    EXPECT_EQ(run(engine().generate(std::nullopt, "q")), std::nullopt);
}

TEST_F(AskEngineTools, LocalizedPutsTheCurrencySymbolIn) {
    AskVorstelMessage message = AskVorstelMessage::answer("You have $1200.");
    message.calculation = "$1200 − $200";
    CalculationEvidence evidence;
    evidence.metricName = "Cash $";
    evidence.formattedValue = "$1200";
    evidence.formulaExplanation = "income $1400 less $200";
    message.evidence = evidence;
    message.actionLabel = "View Activity";

    // With the dollar as the symbol there is nothing to replace, and the message comes back equal,
    // id included.
    const AskVorstelMessage same = engine().localized(message);
    EXPECT_EQ(same, message);

    settings.setText(AccountingStore::kCurrencySymbolKey, "\u00a3");
    ASSERT_EQ(store->currencySymbol(), "\u00a3");
    const AskVorstelMessage pounds = engine().localized(message);
    // A changed message gets a new id, while the evidence inside it keeps its own. Only the symbol
    // is swapped, amounts aren't converted, and the metric name is left as it was.
    EXPECT_NE(pounds.id, message.id);
    EXPECT_EQ(pounds.text, "You have \u00a31200.");
    EXPECT_EQ(pounds.calculation, std::optional<std::string>("\u00a31200 − \u00a3200"));
    EXPECT_EQ(pounds.evidence->formattedValue, "\u00a31200");
    EXPECT_EQ(pounds.evidence->formulaExplanation, "income \u00a31400 less \u00a3200");
    EXPECT_EQ(pounds.evidence->metricName, "Cash $");
    EXPECT_EQ(pounds.evidence->id, evidence.id);
    EXPECT_EQ(pounds.actionLabel, message.actionLabel);
}

TEST_F(AskEngineTools, RuleTierAnswerAsksNoModel) {
    cash(3000);
    std::vector<AskVorstelEngine::TurnStage::Kind> stages;
    // answer() starts at the calculating stage, as the tool has already been chosen by the time it
    // is called.
    engine().onStage = [&](const AskVorstelEngine::TurnStage& stage) { stages.push_back(stage.kind); };
    const auto message = answer({}, "cash?", std::nullopt, false, ToolName::getCurrentCash);
    ASSERT_TRUE(message);
    EXPECT_TRUE(language.qwen.prompts.empty());
    EXPECT_EQ(stages, (std::vector{AskVorstelEngine::TurnStage::Kind::calculating,
                                   AskVorstelEngine::TurnStage::Kind::composing}));
}

}  // namespace
}  // namespace vorstel
