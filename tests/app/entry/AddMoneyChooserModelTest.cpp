// The add-money chooser: its rows by what the window can do, one answer per chooser, and no
// answer for a choice it does not offer.
#include "app/books/BooksFixture.h"

#include "entry/AddMoneyChooserModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

class AddMoneyChooserModelTest : public BooksFixture {};

QStringList titles(const AddMoneyChooserModel& chooser) {
    QStringList all;
    for (const QVariant& row : chooser.rows()) all << row.toMap().value("title").toString();
    return all;
}

TEST_F(AddMoneyChooserModelTest, SayItIsOfferedOnlyWithDictationAndThePhotoOnlyWithPictures) {
    AddMoneyChooserModel chooser;
    EXPECT_EQ(titles(chooser), QStringList({"Choose a photo", "Choose a file", "Type it in"}));
    chooser.setDictation(true);
    EXPECT_EQ(titles(chooser), QStringList({"Choose a photo", "Choose a file", "Say it", "Type it in"}));
    chooser.setPictures(false);
    EXPECT_EQ(titles(chooser), QStringList({"Choose a file", "Say it", "Type it in"}));
}

TEST_F(AddMoneyChooserModelTest, EachRowAnswersWithItsOwnChoiceOnceThenAsksToClose) {
    for (const char* choice : {"photo", "file", "say", "type"}) {
        AddMoneyChooserModel chooser;
        chooser.setServices(&services);
        chooser.setDictation(true);
        QSignalSpy chosen(&chooser, &AddMoneyChooserModel::chosen);
        QSignalSpy closing(&chooser, &AddMoneyChooserModel::closeRequested);
        chooser.choose(choice);
        chooser.choose("type");
        ASSERT_EQ(chosen.count(), 1) << choice;
        EXPECT_EQ(chosen.at(0).at(0).toString(), choice);
        EXPECT_EQ(closing.count(), 1);
        EXPECT_TRUE(chooser.answered());
    }
}

TEST_F(AddMoneyChooserModelTest, AChoiceNotOfferedAnswersNothing) {
    AddMoneyChooserModel chooser;
    QSignalSpy chosen(&chooser, &AddMoneyChooserModel::chosen);
    chooser.choose("say");  // no dictation engine
    chooser.choose("fax");
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_FALSE(chooser.answered());
    chooser.choose("file");
    EXPECT_EQ(chosen.count(), 1);
}

}  // namespace
}  // namespace vorstel::testing
