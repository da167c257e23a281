// The assistant's two memory files as the application keeps them: the session makes both stores
// over the books' folder, every way out of the window writes a conversation save still waiting
// for the event loop, and the next session reads both files back.
#include "AppFixture.h"

#include "platform/AtomicFile.h"
#include "shell/SceneLifecycle.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace vorstel::testing {
namespace {

class AssistantMemoryFiles : public ::testing::Test {
protected:
    DesktopSession::Options options() const {
        DesktopSession::Options o;
        o.paths = AppPaths{root() / "data",   root() / "models",       root() / "Receipts",
                           root() / "config", root() / "data/Secrets", root() / "Backups"};
        o.clock = clock;
        o.timeZoneId = "Australia/Sydney";
        o.localeId = "en_AU";
        return o;
    }
    std::filesystem::path root() const { return folder.path().toStdString(); }
    static mode_t modeOf(const std::filesystem::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    const Uuid business = Uuid::random();
};

TEST_F(AssistantMemoryFiles, TheLastAnswerAndTheFactsSurviveARestart) {
    ASSERT_TRUE(folder.isValid());
    const auto conversations = root() / "data/conversations.json";
    const auto memory = root() / "data/memory.json";
    const RememberedFact fact(Uuid::random(), RememberedKind::goal, "Saving for a van", std::nullopt, clock->now());
    {
        DesktopSession session(options());
        session.conversations().scope(business);
        session.conversations().append(StoredMessage(Uuid::random(), false, "You can spend $1,200", std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt, clock->now()));
        session.userMemory().scope(business);
        session.userMemory().remember(fact);
        ASSERT_TRUE(session.conversations().isSaveQueued());
        EXPECT_FALSE(std::filesystem::exists(conversations));  // waiting for the event loop

        // What the window does on every way out, before the event loop would have run the save.
        SceneLifecycle lifecycle([&session] { session.saveNow(); }, [&session] { session.saveSoon(); });
        lifecycle.leaving();
        EXPECT_TRUE(std::filesystem::exists(conversations));
    }
    EXPECT_EQ(modeOf(conversations), 0600u);
    EXPECT_EQ(modeOf(memory), 0600u);

    DesktopSession again(options());
    ASSERT_NE(again.conversations().activeConversation(), nullptr);
    ASSERT_EQ(again.conversations().messages().size(), 1u);
    EXPECT_EQ(again.conversations().messages()[0].text, "You can spend $1,200");
    again.userMemory().scope(business);
    EXPECT_EQ(again.userMemory().facts(), std::vector<RememberedFact>{fact});
}

}  // namespace
}  // namespace vorstel::testing
