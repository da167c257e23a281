// "Send feedback" in the running window, against a server on 127.0.0.1: the message is posted on
// the feedback worker while the window goes on and the button says "Sending…" and takes no second
// click; a refusal says its code and keeps the text, a 200 thanks; a drawer closed while its send
// runs is left alone.
#include "app/settings/SettingsWindowFixture.h"

#include "settings/FeedbackFormModel.h"
#include "support/HeldSaveQueue.h"
#include "support/LoopbackServer.h"

#include <atomic>
#include <optional>

namespace vorstel::testing {
namespace {

class FeedbackWindowTest : public SettingsWindowFixture {
protected:
    void SetUp() override {
        server.server.Post("/feedback", [this](const httplib::Request&, httplib::Response& response) {
            ++posts;
            response.status = status;
            response.set_content("ok", "text/plain");
        });
        ASSERT_NO_FATAL_FAILURE(server.start());
    }
    // Settings → "Send feedback", the form pointed at the test's server, `message` typed in.
    void openFormWith(const QString& message) {
        ASSERT_NO_FATAL_FAILURE(openSettings());
        ASSERT_NO_FATAL_FAILURE(openRow("rowFeedback"));
        QObject* rules = nullptr;
        for (QQuickItem* at = anywhere("feedbackSend"); at && !rules; at = at->parentItem())
            rules = at->property("rules").value<QObject*>();
        ASSERT_NE(rules, nullptr);
        rules->setProperty("address", QString::fromStdString(server.url("/feedback")));
        clickAnywhere("feedbackMessage");
        type(message);
        ASSERT_TRUE(anywhere("feedbackSend")->isEnabled());
    }
    // Into the shell, the form open with `message`, and Send clicked with the feedback worker
    // held, until the button says so.
    void sendWhileTheWorkerIsHeld(const QString& message, std::optional<HeldSaveQueue>& held) {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(startLocally());
        ASSERT_NO_FATAL_FAILURE(openFormWith(message));
        held.emplace(FeedbackFormModel::worker());
        clickAnywhere("feedbackSend");
        ASSERT_TRUE(waitUntil([this] { return sendTitle() == QString::fromUtf8("Sending\u2026"); }));
    }
    QString sendTitle() const {
        QQuickItem* send = anywhere("feedbackSend");
        return send ? send->property("text").toString() : QString();
    }

    LoopbackServer server;
    std::atomic<int> status{500};
    std::atomic<int> posts{0};
};

TEST_F(FeedbackWindowTest, TheMessageGoesOffTheWindowsThreadAndTheOutcomeIsSaidOnlyOnceItCame) {
    std::optional<HeldSaveQueue> held;
    ASSERT_NO_FATAL_FAILURE(sendWhileTheWorkerIsHeld("The export button is hard to find", held));
    EXPECT_FALSE(anywhere("feedbackSend")->isEnabled());
    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(shown("feedbackStatus")) << "nothing is said before the answer";
    platformShot("feedback-sending");

    held->letGo();
    ASSERT_TRUE(waitUntil([this] { return shown("feedbackStatus"); }, 15000)) << logText();
    EXPECT_EQ(text("feedbackStatus"), "Couldn't send (code 500). Try again later.");
    EXPECT_EQ(text("feedbackMessage"), "The export button is hard to find") << "the text is kept";
    EXPECT_EQ(sendTitle(), "Send");

    status = 200;
    clickAnywhere("feedbackSend");
    ASSERT_TRUE(
        waitUntil([this] { return text("feedbackStatus") == QString::fromUtf8("Thanks \u2014 sent."); }, 15000));
    EXPECT_EQ(text("feedbackMessage"), "");
    EXPECT_EQ(posts, 2);
}

TEST_F(FeedbackWindowTest, ADrawerClosedWhileItsSendRunsIsLeftAlone) {
    std::optional<HeldSaveQueue> held;
    ASSERT_NO_FATAL_FAILURE(sendWhileTheWorkerIsHeld("Closing the drawer now", held));
    ASSERT_NO_FATAL_FAILURE(closeDrawer());
    held->letGo();
    ASSERT_TRUE(waitUntil([this] { return posts == 1; }, 15000));
    FeedbackFormModel::worker().waitUntilIdle();
    settle();  // the answer, posted for a form that is gone, is dropped
    // A new form starts empty and says nothing of the old one's send.
    ASSERT_NO_FATAL_FAILURE(openRow("rowFeedback"));
    EXPECT_FALSE(shown("feedbackStatus"));
    EXPECT_EQ(sendTitle(), "Send");
}

}  // namespace
}  // namespace vorstel::testing
