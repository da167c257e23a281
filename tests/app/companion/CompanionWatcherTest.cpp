// The typing watcher over a fake focused field and fake seconds: the hint when an empty field gains
// focus, the reactions to typing, deleting, pasting and selecting, the note from the books after a
// pause of 0.3 s, the field's check after 1 s, the typo warning, and the settings that switch them.
#include "app/companion/CompanionFixture.h"

#include "companion/SpellChecker.h"
#include "store/contacts/ContactOperations.h"

#include <QObject>

namespace vorstel::testing {
namespace {

// The field with the keyboard focus, as the test sets it.
class FakeFocus final : public FocusProbe {
public:
    bool hasWindow() const override { return true; }
    std::optional<FocusedField> field() override { return focused; }
    std::optional<FieldSight> sight(const QQuickItem*) override { return std::nullopt; }
    std::optional<FocusedField> focused;
};

// Knows every word but "recieve".
class RecieveChecker final : public companion::SpellChecker {
public:
    bool isCorrect(std::string_view word) const override { return word != "recieve"; }
};

class CompanionWatcherTest : public CompanionFixture {
protected:
    CompanionWatcherTest() {
        CompanionModel::Dependencies d = dependencies(11);
        d.spelling = &checker;
        d.focus = &focus;
        model = std::make_unique<CompanionModel>(d);
    }

    // Focus moves into `field`, labelled `label`, holding `text` with the caret at its end.
    void focusOn(QObject& field, const QString& label, const QString& text = {}, bool secure = false) {
        focus.focused = FocusedField{&field, label, {}, 0, 0, 0, secure};
        setText(text);
    }
    // The focused field now holds `text`, the caret at its end and nothing selected.
    void setText(const QString& text) {
        focus.focused->text = text;
        focus.focused->length = WindowFocusProbe::characters(text);
        focus.focused->caret = static_cast<int>(text.size());
        focus.focused->selectionLength = 0;
    }
    void type(const QString& more) { setText(focus.focused->text + more); }

    void pass(double span) { CompanionFixture::pass(*model, span); }
    void tick() { pass(0.05); }

    FakeFocus focus;
    RecieveChecker checker;
    std::unique_ptr<CompanionModel> model;
    QObject email, name, other;
};

TEST_F(CompanionWatcherTest, AnEmptyFieldGivesItsHintAtOnceAndAFilledOneNothing) {
    focusOn(email, "Email (optional)");
    tick();
    EXPECT_EQ(model->fieldHint(), "Invoices get sent here");
    EXPECT_EQ(model->speech(), "Invoices get sent here");
    EXPECT_TRUE(model->spoken());
    EXPECT_EQ(model->moodName(), "idle");  // a new field is no reaction

    focusOn(other, "Email (optional)", "sam@shop.com.au");
    tick();
    EXPECT_EQ(model->fieldHint(), "");
    pass(2);
    EXPECT_EQ(model->speech(), "");  // no change, so no check either

    // Leaving every field takes what was said with it at the next tick.
    focusOn(email, "Email (optional)");
    tick();
    ASSERT_EQ(model->fieldHint(), "Invoices get sent here");
    focus.focused.reset();
    tick();
    EXPECT_EQ(model->fieldHint(), "");
    EXPECT_EQ(model->speech(), "");
}

TEST_F(CompanionWatcherTest, OneCharacterTypedReactsThenNotesThenChecksThenHops) {
    Person bakery;
    bakery.id = Uuid::random();
    bakery.displayName = "Bakery Supplies";
    ASSERT_TRUE(ContactOperations(store()).addPerson(bakery).ok());
    processEvents();

    focusOn(name, "Name (e.g. Pat Example or Acme Pty Ltd)", "ba");
    tick();
    type("k");
    tick();
    EXPECT_EQ(model->moodName(), "typing");
    EXPECT_EQ(model->speech(), "Go on, I'm watching");
    pass(0.25);
    EXPECT_EQ(model->fieldHint(), "");
    pass(0.1);  // 0.3 s without a change
    EXPECT_EQ(model->fieldHint(), "You already have Bakery Supplies");
    EXPECT_EQ(model->speech(), "You already have Bakery Supplies");
    EXPECT_EQ(model->moodName(), "typing");
    pass(0.9);  // past 1.2 s: the reaction ends with a small hop
    EXPECT_EQ(model->moodName(), "idle");
    EXPECT_DOUBLE_EQ(model->squashX(), 1.15);
    pass(0.1);
    EXPECT_DOUBLE_EQ(model->hop(), -5);

    // An e-mail field's check comes once 1 s has passed without a change.
    focusOn(email, "Email (optional)", "sam@sho");
    tick();
    type("p");
    tick();
    pass(1.0);
    EXPECT_EQ(model->fieldIssue(), "");
    pass(0.05);
    EXPECT_EQ(model->fieldIssue(), "That email looks incomplete");
    EXPECT_EQ(model->moodName(), "worried");
    // The next change clears it.
    type(".");
    tick();
    EXPECT_EQ(model->fieldIssue(), "");
}

TEST_F(CompanionWatcherTest, APasteJumpsARemovalFretsASelectionWonders) {
    focusOn(other, "Notes");
    tick();
    type("0123456789");
    tick();
    EXPECT_EQ(model->moodName(), "pasting");
    EXPECT_EQ(model->speech(), "Whoa, big paste!");
    pass(0.1);
    EXPECT_DOUBLE_EQ(model->hop(), -9);  // the big jump
    pass(1.6);
    EXPECT_EQ(model->moodName(), "pasting");
    pass(0.15);
    EXPECT_EQ(model->moodName(), "idle");

    setText("");
    tick();
    EXPECT_EQ(model->moodName(), "deleting");
    pass(1.25);
    EXPECT_EQ(model->moodName(), "idle");

    // A selection wonders for 1.6 s, but not over a reaction still showing.
    setText("Officeworks");  // pasted
    pass(2);
    focus.focused->selectionLength = 4;
    tick();
    EXPECT_EQ(model->moodName(), "selecting");
    EXPECT_EQ(model->speech(), "Hm?");
    pass(1.5);
    EXPECT_EQ(model->moodName(), "selecting");
    pass(0.15);
    EXPECT_EQ(model->moodName(), "idle");
    type("!");
    tick();
    focus.focused->selectionLength = 2;
    tick();
    EXPECT_EQ(model->moodName(), "typing");
}

TEST_F(CompanionWatcherTest, DuringATypoOnlyADeletionReacts) {
    focusOn(other, "Notes", "I will recieve");
    tick();
    type(" ");
    tick();
    EXPECT_EQ(model->moodName(), "typo");
    EXPECT_EQ(model->speech(), "Typo? “recieve”");
    type("i");
    tick();
    EXPECT_EQ(model->moodName(), "typo");
    setText("I will recieve ");
    tick();
    EXPECT_EQ(model->moodName(), "deleting");

    // An emoji and a combining mark at the caret: one character each way they come, and no typo.
    setText("recieve");
    pass(4);
    type("👍");
    tick();
    EXPECT_EQ(model->moodName(), "typing");
    type("e");
    tick();
    type("\u0301");  // joins the "e": the length stays
    tick();
    EXPECT_EQ(focus.focused->length, 9);
    type(" ");
    tick();
    EXPECT_EQ(model->moodName(), "typing");
}

TEST_F(CompanionWatcherTest, TheSwitchesAndAPasswordFieldLeaveOnlyTheReactions) {
    struct Case {
        const char* name;
        bool hints;
        bool typos;
        bool secure;
        bool hinted;  // hint, note and check
        bool typoSeen;
    };
    for (const Case& c :
         {Case{"all on", true, true, false, true, true}, Case{"hints off", false, true, false, false, true},
          Case{"typos off", true, false, false, true, false}, Case{"a password", true, true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        session->settings().setBool(CompanionModel::kHintsKey, c.hints);
        session->settings().setBool(CompanionModel::kTyposKey, c.typos);
        processEvents();
        QObject field;
        focusOn(field, "Email", {}, c.secure);
        tick();
        EXPECT_EQ(model->fieldHint() != "", c.hinted);
        type("a");
        tick();
        EXPECT_EQ(model->moodName(), "typing");
        pass(1.3);
        EXPECT_EQ(model->fieldIssue() != "", c.hinted);
        setText("a recieve");
        pass(2);
        type(" ");
        tick();
        EXPECT_EQ(model->moodName() == "typo", c.typoSeen);
        focus.focused.reset();
        pass(4);
    }
}

// A field destroyed between two ticks and another made where it was are two fields.
TEST_F(CompanionWatcherTest, AFieldGoneBetweenTicksIsNeverMistakenForTheNext) {
    auto first = std::make_unique<QObject>();
    focusOn(*first, "Email", "sam");
    tick();
    first.reset();
    // Made at once, it likely takes the place the first one had.
    auto second = std::make_unique<QObject>();
    focusOn(*second, "Email (optional)");
    tick();
    EXPECT_EQ(model->fieldHint(), "Invoices get sent here");
    EXPECT_EQ(model->moodName(), "idle");
}

}  // namespace
}  // namespace vorstel::testing
