// The companion character's behaviour over fake seconds: notices and how long their lines last,
// reactions, sleep, the blink and yawn loops from a seeded source, the gestures and the settings.
// tick() is called by hand, as the window's 50 ms timer would.
#include "app/companion/CompanionFixture.h"

#include "store/invoices/InvoiceOperations.h"

#include <QSignalSpy>

#include <cmath>
#include <vector>

namespace vorstel::testing {
namespace {

// Models made in one test share the fixture's seconds, bus and books. A model notices the passing
// of time only when it is ticked itself, so one can be run on while another stands still, and
// setting `seconds` back lets a new model live through the same stretch again.
class CompanionModelTest : public CompanionFixture {
protected:
    // The spelling checker is passed as a plain pointer and stays the caller's, so it has to
    // outlive the model. Null means that there is no dictionary.
    std::unique_ptr<CompanionModel> make(std::uint64_t seed = 7, bool compact = false,
                                         const companion::SpellChecker* spelling = nullptr) {
        CompanionModel::Dependencies d = dependencies(seed);
        d.spelling = spelling;
        auto model = std::make_unique<CompanionModel>(d);
        model->setCompact(compact);
        return model;
    }

    // Adds sent invoices that were due ten days before the clock's now, which makes them overdue.
    // The ASSERT inside leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void addOverdueInvoices(int count) {
        const Date now = clock->now();
        for (int i = 0; i < count; ++i) {
            Invoice invoice;
            invoice.id = Uuid::random();
            invoice.number = "INV-000" + std::to_string(i + 1);
            invoice.clientName = "Acme Studio";
            invoice.total = 100 + i;
            invoice.issueDate = calendar().addingDays(now, -40);
            invoice.dueDate = calendar().addingDays(now, -10);
            invoice.status = InvoiceStatus::sent;
            ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
        }
        processEvents();
    }

    // The moments at which `watched` turned true over `span` seconds of ticks; with `stirring` the
    // pointer moves every tick, so the character stays awake.
    std::vector<double> starts(CompanionModel& model, double span, bool (CompanionModel::*watched)() const,
                               bool stirring = true) {
        // Only the change from false to true is noted, so a flag that is already up at the start
        // is not counted. The moment noted is that of the tick that saw it, which can be up to
        // 0.05 s after it was due.
        std::vector<double> found;
        bool was = (model.*watched)();
        const double end = seconds + span;
        bool side = false;
        while (seconds < end) {
            seconds += 0.05;
            // The pointer jumps between x 10 and x 40. Steps of 30 points count as movement, where
            // a wobble of a point or so would let the character fall asleep.
            if (stirring) model.setPointer(QPointF((side = !side) ? 10 : 40, 10));
            model.tick();
            const bool is = (model.*watched)();
            if (is && !was) found.push_back(seconds);
            was = is;
        }
        return found;
    }
};

TEST_F(CompanionModelTest, ACheerSaysItsLineForSixSecondsAndAWarnForFive) {
    auto model = make();
    bus.post(CompanionBus::kCheer, {{"line", "Invoice paid in full!"}});
    EXPECT_EQ(model->moodName(), "celebrate");
    EXPECT_EQ(model->speech(), "Invoice paid in full!");
    // Looks at 5.9 s and at 6.1 s fall on either side of the end, with more than a tick to spare
    // on both. The warning below is checked in the same way at 4.9 s and 5.1 s.
    pass(*model, 5.9);
    EXPECT_EQ(model->speech(), "Invoice paid in full!");
    pass(*model, 0.2);
    EXPECT_EQ(model->moodName(), "idle");
    EXPECT_EQ(model->speech(), "");

    bus.post(CompanionBus::kWarn, {{"line", "Savings holds only $20.00."}});
    EXPECT_EQ(model->moodName(), "worried");
    EXPECT_EQ(model->speech(), "Savings holds only $20.00.");
    pass(*model, 4.9);
    EXPECT_TRUE(model->spoken());
    pass(*model, 0.2);
    EXPECT_EQ(model->moodName(), "idle");
    EXPECT_FALSE(model->spoken());
}

TEST_F(CompanionModelTest, TheFirstCheersClearingAlsoEndsASecondCheer) {
    auto model = make();
    bus.post(CompanionBus::kCheer, {{"line", "Invoice paid in full!"}});
    pass(*model, 2);
    // Posted at 2 s, this line would stay until 8 s if it had its own six seconds. The clearing
    // set by the first cheer comes at 6 s and takes it away, so at 2 + 4.1 = 6.1 s it is gone.
    bus.post(CompanionBus::kCheer, {{"line", "Second"}});
    EXPECT_EQ(model->speech(), "Second");
    pass(*model, 4.1);  // 6 s after the first
    EXPECT_EQ(model->speech(), "");
    EXPECT_EQ(model->moodName(), "idle");
}

TEST_F(CompanionModelTest, NoticesWithoutTheirTextAreIgnoredAndUnclearThinkingIsOff) {
    auto model = make();
    bus.post(CompanionBus::kCheer, {});
    bus.post(CompanionBus::kWarn, {{"text", "wrong key"}});
    EXPECT_EQ(model->moodName(), "idle");
    EXPECT_EQ(model->speech(), "");
    bus.post(CompanionBus::kThinking, {{"on", "true"}});
    EXPECT_EQ(model->moodName(), "thinking");
    EXPECT_EQ(model->speech(), "Thinking…");
    // Any value but "true" tried here ends the thinking, as does a notice without the key. It is
    // switched on again in between, so that the second case has something to end.
    bus.post(CompanionBus::kThinking, {{"on", "yes"}});
    EXPECT_EQ(model->moodName(), "idle");
    bus.post(CompanionBus::kThinking, {{"on", "true"}});
    bus.post(CompanionBus::kThinking, {});
    EXPECT_EQ(model->moodName(), "idle");
}

TEST_F(CompanionModelTest, ThinkingEndingHopsAndStartingDoesNot) {
    auto model = make();
    pass(*model, 1);
    bus.post(CompanionBus::kThinking, {{"on", "true"}});
    EXPECT_DOUBLE_EQ(model->squashX(), 1);
    pass(*model, 0.1);
    EXPECT_DOUBLE_EQ(model->hop(), 0);

    // The hop in seconds from this notice: crouched wide at once, before any tick; up at 0.1,
    // where a negative hop is upward; down again by 0.3; back in its own shape by 0.4.
    bus.post(CompanionBus::kThinking, {{"on", "false"}});
    EXPECT_DOUBLE_EQ(model->squashX(), 1.15);  // crouching first
    pass(*model, 0.1);
    EXPECT_DOUBLE_EQ(model->hop(), -5);  // then up, a small hop
    pass(*model, 0.2);
    EXPECT_DOUBLE_EQ(model->hop(), 0);
    pass(*model, 0.1);
    EXPECT_DOUBLE_EQ(model->squashX(), 1);
    EXPECT_DOUBLE_EQ(model->squashY(), 1);
}

TEST_F(CompanionModelTest, ItFallsAsleepAfterTwoMinutesWithoutThePointerButNeverWhileThinking) {
    auto model = make();
    model->setPointer(QPointF(100, 100));
    pass(*model, 1);
    // This makes 120 s in all, of which the first tick after the pointer was set used 0.05. The
    // 1.1 s that follow carry it clearly past two minutes.
    pass(*model, 119);
    EXPECT_FALSE(model->asleep());
    pass(*model, 1.1);
    EXPECT_TRUE(model->asleep());
    EXPECT_EQ(model->speech(), "zzz");
    // A small wobble of the pointer is no movement; a real one wakes it with a hop.
    model->setPointer(QPointF(101, 101));
    pass(*model, 0.05);
    EXPECT_TRUE(model->asleep());
    model->setPointer(QPointF(140, 100));
    pass(*model, 0.05);
    EXPECT_FALSE(model->asleep());
    // The waking hop has begun, so the shape is no longer the resting one.
    EXPECT_NE(model->squashX(), 1);

    bus.post(CompanionBus::kThinking, {{"on", "true"}});
    // More than twice the time that put it to sleep above, with the pointer still.
    pass(*model, 300);
    EXPECT_FALSE(model->asleep());
    EXPECT_EQ(model->moodName(), "thinking");
}

TEST_F(CompanionModelTest, TheEyesLookUpToTwoPointsTowardThePointer) {
    auto model = make();
    model->setFaceFrame(QRectF(0, 0, 34, 34));  // centred at (17, 17)
    struct Case {
        QPointF pointer;
        QPointF look;
    };
    // 240 points to the right is far enough for the full 2, 60 points up gives 1 with a minus
    // because y grows downward, and a pointer exactly on the centre gives 0 in both directions.
    for (const Case& c : {Case{{17 + 240, 17}, {2, 0}}, Case{{17, 17 - 60}, {0, -1}}, Case{{17, 17}, {0, 0}}}) {
        model->setPointer(c.pointer);
        pass(*model, 0.05);
        EXPECT_NEAR(model->lookX(), c.look.x(), 1e-9) << c.pointer.x() << "," << c.pointer.y();
        EXPECT_NEAR(model->lookY(), c.look.y(), 1e-9) << c.pointer.x() << "," << c.pointer.y();
    }
    // Without a window the eyes return to the centre.
    model->setPointer(QPointF(300, 17));
    pass(*model, 0.05);
    // The pointer at x 300 had turned the eyes to the right, so the 0 below is a real return and
    // not the place where they started.
    model->setPointer(std::nullopt);
    pass(*model, 0.05);
    EXPECT_EQ(model->lookX(), 0);
}

TEST_F(CompanionModelTest, BlinksAndYawnsComeAtSeededRandomIntervals) {
    auto model = make(42);
    const double begin = seconds;
    const auto blinks = starts(*model, 600, &CompanionModel::blink);
    // Even with the longest waits, about 5.2 s from one blink to the next, 600 s hold some 115
    // blinks, so more than 100 is certain for any seed.
    ASSERT_GT(blinks.size(), 100u);
    EXPECT_GE(blinks.front() - begin, 2.5);
    // The first wait has no open-again time before it, so it is 2.5 to 5 s, plus one tick for
    // being seen late.
    EXPECT_LE(blinks.front() - begin, 5.05);
    double shortest = 99, longest = 0;
    for (std::size_t i = 1; i < blinks.size(); ++i) {
        shortest = std::min(shortest, blinks[i] - blinks[i - 1]);
        longest = std::max(longest, blinks[i] - blinks[i - 1]);
    }
    // Each wait starts once the eyes have opened again (0.13 s after closing, on the next tick).
    EXPECT_GE(shortest, 2.5 + 0.13);
    // The extra 0.1 s is two ticks: one for seeing that the eyes have opened, one for seeing the
    // next blink.
    EXPECT_LE(longest, 5 + 0.13 + 0.1);
    EXPECT_LT(shortest, 3.0);  // the waits spread over their range
    EXPECT_GT(longest, 4.6);

    // The moments are absolute seconds, so the new model has to start at the same one for the
    // lists to be comparable. The first model cannot be used again, since its random source has
    // moved on.
    seconds = begin;
    auto again = make(42);
    const auto sameBlinks = starts(*again, 600, &CompanionModel::blink);
    EXPECT_EQ(sameBlinks, blinks);
    seconds = begin;
    auto other = make(43);
    // Another seed has to give other moments; otherwise the equality above would also hold for a
    // source that ignores its seed.
    EXPECT_NE(starts(*other, 600, &CompanionModel::blink), blinks);

    seconds = begin;
    auto yawning = make(42);
    const auto yawns = starts(*yawning, 600, &CompanionModel::yawn);
    // A yawn takes 1.4 s and the wait before it 30 to 60 s, so nine of them fit into 600 s even
    // when the waits are longest.
    ASSERT_GE(yawns.size(), 9u);
    for (std::size_t i = 1; i < yawns.size(); ++i) {
        EXPECT_GE(yawns[i] - yawns[i - 1], 30 + 1.4);
        EXPECT_LE(yawns[i] - yawns[i - 1], 60 + 1.4 + 0.1);
    }
}

TEST_F(CompanionModelTest, NoYawnWhileThinkingCheeringOrAsleep) {
    auto model = make(3);
    bus.post(CompanionBus::kThinking, {{"on", "true"}});
    // 200 s is more than three times the longest wait for a yawn, so an empty list is no matter of
    // luck.
    EXPECT_TRUE(starts(*model, 200, &CompanionModel::yawn).empty());
    bus.post(CompanionBus::kThinking, {{"on", "false"}});
    // Asleep two minutes on: no yawn either while it sleeps.
    pass(*model, 125);
    ASSERT_TRUE(model->asleep());
    // The pointer has to stay still here, as moving it would wake the character and test something
    // else.
    EXPECT_TRUE(starts(*model, 200, &CompanionModel::yawn, false).empty());

    // Cheering when the first yawn of a seed is due: that yawn does not come.
    const double begin = seconds;
    // The probe finds out when the first yawn of seed 5 is due; 70 s cover the longest first wait
    // of 60.
    auto probe = make(5);
    const auto yawns = starts(*probe, 70, &CompanionModel::yawn);
    ASSERT_FALSE(yawns.empty());
    seconds = begin;
    auto cheering = make(5);
    // The same seed from the same second is run to one second before that yawn. The cheer then
    // lasts from 1 s before it to 5 s after it, and the 3 s watched end 2 s after it, so the yawn
    // was due in the middle of the cheer.
    starts(*cheering, yawns.front() - begin - 1, &CompanionModel::yawn);
    bus.post(CompanionBus::kCheer, {{"line", "Invoice paid in full!"}});
    EXPECT_TRUE(starts(*cheering, 3, &CompanionModel::yawn).empty());
}

TEST_F(CompanionModelTest, HoldingASecondWithoutPullingSwitchesFollowing) {
    auto model = make(7, true);
    QSignalSpy taps(model.get(), &CompanionModel::tapped);
    struct Case {
        const char* name;
        QPointF pullTo;
        bool switches;
    };
    // The middle case pulls 20 points away and must leave following as it was. The last one moves
    // by one point each way, which still counts as holding still, and switches it back.
    for (const Case& c : {Case{"held still", {5, 5}, true}, Case{"pulled 20 away", {25, 5}, false},
                          Case{"held still again", {6, 6}, true}}) {
        SCOPED_TRACE(c.name);
        const bool before = model->following();
        model->press({5, 5});
        // One second for the long press and one tick for it to be noticed.
        pass(*model, 1.05);
        ASSERT_TRUE(model->held());
        EXPECT_EQ(model->moodName(), "held");
        EXPECT_EQ(model->speech(), "Whoa!");
        model->move(c.pullTo);
        model->release();
        // The release hops; the click that ends the hold is no tap and starts no hop of its own.
        pass(*model, 0.1);
        // Here the release's hop is in its stretched phase. A tap that was accepted would start a
        // new hop and set the width to 1.15 at once, so 0.9 after tap() shows that it was
        // swallowed.
        ASSERT_DOUBLE_EQ(model->squashX(), 0.9);
        model->tap();
        EXPECT_DOUBLE_EQ(model->squashX(), 0.9);
        pass(*model, 0.15);
        EXPECT_FALSE(model->held());
        EXPECT_EQ(model->following(), c.switches ? !before : before);
        EXPECT_DOUBLE_EQ(model->dragX(), 0);
        pass(*model, 0.1);
    }
    // In the compact form a tap is announced only after its hop, so the count is taken after a
    // second, when a late signal would have come.
    pass(*model, 1);
    EXPECT_EQ(taps.count(), 0);

    // Moving more than 10 points before the second is up is no long press at all.
    model->press({5, 5});
    model->move({5, 20});
    // The 15 points moved just before have called off the press, so running past the full second
    // no longer leads to a hold.
    pass(*model, 1.2);
    EXPECT_FALSE(model->held());
    model->release();
}

TEST_F(CompanionModelTest, ATapHopsAndTheCompactFormActsOnceTheHopHasShown) {
    auto compact = make(7, true);
    QSignalSpy compactTaps(compact.get(), &CompanionModel::tapped);
    pass(*compact, 0.5);
    compact->tap();
    EXPECT_DOUBLE_EQ(compact->squashX(), 1.15);
    pass(*compact, 0.15);
    EXPECT_EQ(compactTaps.count(), 0);
    // The compact form's signal falls between 0.15 and 0.25 s after the tap. The standard form
    // below gives it inside tap() itself, without a tick.
    pass(*compact, 0.1);
    EXPECT_EQ(compactTaps.count(), 1);

    auto standard = make(7, false);
    QSignalSpy standardTaps(standard.get(), &CompanionModel::tapped);
    standard->tap();
    EXPECT_EQ(standardTaps.count(), 1);

    // A tap 0.3 s after a hold ended counts again.
    compact->press({1, 1});
    pass(*compact, 1.05);
    compact->release();
    pass(*compact, 0.35);
    compact->tap();
    pass(*compact, 0.25);
    EXPECT_EQ(compactTaps.count(), 2);
}

TEST_F(CompanionModelTest, HoverAttendsAndSaysWhatAClickDoes) {
    auto model = make();
    model->setHovering(true);
    EXPECT_EQ(model->moodName(), "awake");
    EXPECT_EQ(model->speech(), "Hold me to follow you");
    EXPECT_DOUBLE_EQ(model->squashX(), 1.15);  // it hops on entering
    ASSERT_NO_FATAL_FAILURE(addOverdueInvoices(3));
    EXPECT_EQ(model->speech(), "3 overdue · click to chat");
    // The overdue invoices were there under the hover too, but the hover decided the mood. Once it
    // ends they make the character worried, and being awake then goes before them in turn.
    model->setHovering(false);
    EXPECT_EQ(model->moodName(), "worried");
    EXPECT_EQ(model->speech(), "3 overdue");
    model->setAwake(true);
    EXPECT_EQ(model->speech(), "I'm listening");
}

TEST_F(CompanionModelTest, LateAtNightItIsSleepy) {
    // Half past eleven at night. The fixture's clock is apart from the fake seconds, so it is
    // still 23:30 after the two minutes below.
    clock->set(sydney(13, 23).addingSeconds(30 * 60));
    auto model = make();
    pass(*model, 0.05);
    EXPECT_EQ(model->moodName(), "sleepy");
    EXPECT_EQ(model->speech(), "Late night?");
    // Real sleep comes after the same two minutes as by day, and its line replaces the late-night
    // one.
    pass(*model, 121);
    EXPECT_EQ(model->speech(), "zzz");
}

TEST_F(CompanionModelTest, AReactionLastsItsTimeAndTypingEndsWithAHop) {
    auto model = make();
    model->react("typing", 0.8);
    EXPECT_EQ(model->speech(), "Go on, I'm watching");
    pass(*model, 0.5);
    // The first reaction would have ended at 0.8 s. Replaced at 0.5 s it runs to 1.3, so it is
    // still typing at 1.1 and over at 1.35, where the hop has just begun its crouch.
    model->react("typing", 0.8);  // a newer one replaces it, with its full length
    pass(*model, 0.6);
    EXPECT_EQ(model->moodName(), "typing");
    pass(*model, 0.25);
    EXPECT_EQ(model->moodName(), "idle");
    EXPECT_DOUBLE_EQ(model->squashX(), 1.15);
    model->react("deleting", 1);
    // One tick after the end: a hop would show its crouch of 1.15 at this moment.
    pass(*model, 1.05);
    EXPECT_DOUBLE_EQ(model->squashX(), 1);  // only typing hops at the end
}

TEST_F(CompanionModelTest, TheColourMenuStoresTheLowerCaseNameAndHidingSwitchesItOff) {
    auto model = make();
    EXPECT_EQ(model->colour(), "orange");
    // The menu's capitalised name is given here, and the stored value must be the lower-case one
    // that colourNames() lists.
    model->setColour("Blue");
    EXPECT_EQ(session->settings().textValue(CompanionModel::kColourKey), "blue");
    model->setColour("ink");
    EXPECT_EQ(model->colour(), "ink");
    EXPECT_EQ(model->colourNames(), (QStringList{"orange", "blue", "green", "purple", "pink", "ink"}));

    model->hide();
    processEvents();
    EXPECT_EQ(session->settings().boolValue(CompanionModel::kOnKey), false);
    EXPECT_FALSE(model->on());
    // Off, it reacts to nothing and no loop runs.
    bus.post(CompanionBus::kCheer, {{"line", "Invoice paid in full!"}});
    EXPECT_EQ(model->moodName(), "idle");
    // Four times the longest wait for a blink, so a loop that was still running would have shown.
    EXPECT_TRUE(starts(*model, 20, &CompanionModel::blink).empty());
}

// Switched off in the middle of a notice, a reaction and a hop, and on again: none of them is left
// hanging, although their ends were never run.
TEST_F(CompanionModelTest, SwitchedOffAndOnAgainItStartsAfresh) {
    auto model = make();
    bus.post(CompanionBus::kThinking, {{"on", "true"}});
    bus.post(CompanionBus::kCheer, {{"line", "Invoice paid in full!"}});
    // Thinking, a six-second cheer and a typing reaction now overlap, and the cheer decides the
    // mood. The 0.1 s that follow bring the hop into the air.
    model->react("typing", 1.2);
    pass(*model, 0.1);
    ASSERT_EQ(model->moodName(), "celebrate");
    ASSERT_NE(model->hop(), 0);
    session->settings().setBool(CompanionModel::kOnKey, false);
    processEvents();
    bus.post(CompanionBus::kThinking, {{"on", "false"}});  // heard by nobody
    // Long enough for the ends of the cheer, the reaction and the hop to fall due while it is off.
    // Since the notice ending the thinking was not heard either, the idle mood below has to come
    // from the switching itself.
    pass(*model, 10);
    session->settings().setBool(CompanionModel::kOnKey, true);
    processEvents();
    EXPECT_EQ(model->moodName(), "idle");
    EXPECT_EQ(model->speech(), "");
    EXPECT_DOUBLE_EQ(model->hop(), 0);
    EXPECT_DOUBLE_EQ(model->squashX(), 1);
    EXPECT_DOUBLE_EQ(model->squashY(), 1);
    // Its loops start again.
    EXPECT_FALSE(starts(*model, 6, &CompanionModel::blink).empty());
}

// Rejects only "recieve".
class OneTypoChecker final : public companion::SpellChecker {
public:
    bool isCorrect(std::string_view word) const override { return word != "recieve"; }
};

TEST_F(CompanionModelTest, TyposArePointedOutOnlyWithADictionaryAndTheSettingOn) {
    // Declared before the model, so it is destroyed after it.
    const OneTypoChecker checker;
    auto model = make(7, false, &checker);
    // The 8 is the length of the text with its closing space, so the position is just after the
    // space that ends the word.
    EXPECT_EQ(model->typoBefore(8, "recieve "), "recieve");
    EXPECT_EQ(model->typoBefore(8, "receive "), "");
    session->settings().setBool(CompanionModel::kTyposKey, false);
    EXPECT_EQ(model->typoBefore(8, "recieve "), "");
    // Switched on again so that the missing dictionary alone is the reason for the empty answer
    // below.
    session->settings().setBool(CompanionModel::kTyposKey, true);
    EXPECT_EQ(make()->typoBefore(8, "recieve "), "");  // no dictionary
}

}  // namespace
}  // namespace vorstel::testing
