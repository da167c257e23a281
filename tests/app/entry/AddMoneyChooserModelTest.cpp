// The add-money chooser: its rows by what the window can do, one answer per chooser, and no
// answer for a choice it does not offer.
#include "app/books/BooksFixture.h"

#include "entry/AddMoneyChooserModel.h"
#include "platform/MainQueue.h"

#include <QSignalSpy>

#include <memory>

namespace vorstel::testing {
namespace {

// A recogniser that runs on this computer; it is never asked to listen here.
class DeviceDictation final : public DictationService {
public:
    bool isAvailable() const override { return true; }
    bool runsOnDevice() const override { return true; }
    // The reply comes before this call returns, so permission is settled at once and no queue has
    // to be run to get it.
    void requestAuthorization(std::function<void(DictationAuthorization)> reply) override {
        reply(DictationAuthorization::authorized);
    }
    void begin(const DictationRequest&, DictationHandlers) override {}
    void append(std::span<const std::int16_t>) override {}
    void endAudio() override {}
    void cancel() override {}
};

// Starts with the fixture's own dictation, which offers nothing. A test that needs "Say it" calls
// dictationWorks() before it builds its chooser.
class AddMoneyChooserModelTest : public BooksFixture {
protected:
    // Dictation that works here, in place of the computer's, which has no offline recogniser.
    void dictationWorks() {
        SpeechRecognitionService::Dependencies d{.mainQueue = queue};
        // The service is given the address of a fixture member, so the recogniser has to outlive
        // it.
        d.recognizer = &recogniser;
        speech = std::make_unique<SpeechRecognitionService>(std::move(d));
        services.setDictation(speech.get());
    }
    ManualMainQueue queue;
    DeviceDictation recogniser;
    // Declared after the recogniser, so it is destroyed first, while the recogniser it points to
    // still exists.
    std::unique_ptr<SpeechRecognitionService> speech;
};

// Keeps the order of the rows, so a comparison fails on a moved row as well as on a missing one.
QStringList titles(const AddMoneyChooserModel& chooser) {
    QStringList all;
    for (const QVariant& row : chooser.rows()) all << row.toMap().value("title").toString();
    return all;
}

TEST_F(AddMoneyChooserModelTest, SayItIsOfferedOnlyWhereDictationWorksAndThePhotoOnlyWithPictures) {
    AddMoneyChooserModel chooser;
    chooser.setServices(&services);
    EXPECT_FALSE(chooser.dictation()) << "dictation is off until Settings turns it on";
    EXPECT_EQ(titles(chooser), QStringList({"Choose a photo", "Choose a file", "Type it in"}));

    dictationWorks();
    // A second chooser, given its services after the swap, so the result does not depend on the
    // first one noticing a change of dictation.
    AddMoneyChooserModel listening;
    listening.setServices(&services);
    EXPECT_EQ(titles(listening), QStringList({"Choose a photo", "Choose a file", "Say it", "Type it in"}));
    // Set after the services and on a chooser already read once: the photo row goes, and "Say it"
    // stays in its place.
    listening.setPictures(false);
    EXPECT_EQ(titles(listening), QStringList({"Choose a file", "Say it", "Type it in"}));
}

TEST_F(AddMoneyChooserModelTest, EachRowAnswersWithItsOwnChoiceOnceThenAsksToClose) {
    for (const char* choice : {"photo", "file", "say", "type"}) {
        // Needed for "say", which is refused without dictation. Each turn does it before building
        // its chooser, so no chooser lives through the swap.
        dictationWorks();
        AddMoneyChooserModel chooser;
        chooser.setServices(&services);
        QSignalSpy chosen(&chooser, &AddMoneyChooserModel::chosen);
        QSignalSpy closing(&chooser, &AddMoneyChooserModel::closeRequested);
        chooser.choose(choice);
        // "type" is on offer here, so only the answer already given can hold it back. In the last
        // turn it is the same choice made twice.
        chooser.choose("type");
        ASSERT_EQ(chosen.count(), 1) << choice;
        EXPECT_EQ(chosen.at(0).at(0).toString(), choice);
        EXPECT_EQ(closing.count(), 1);
        EXPECT_TRUE(chooser.answered());
    }
}

TEST_F(AddMoneyChooserModelTest, AChoiceNotOfferedAnswersNothing) {
    AddMoneyChooserModel chooser;
    chooser.setServices(&services);
    QSignalSpy chosen(&chooser, &AddMoneyChooserModel::chosen);
    chooser.choose("say");  // no dictation here
    // An identifier that is no row at all, where "say" above is a known row that is not on offer.
    chooser.choose("fax");
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_FALSE(chooser.answered());
    // The two refusals must not use up the single answer: the count goes from 0 to 1 here.
    chooser.choose("file");
    EXPECT_EQ(chosen.count(), 1);
}

}  // namespace
}  // namespace vorstel::testing
