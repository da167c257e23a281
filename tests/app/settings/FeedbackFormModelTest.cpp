// The feedback form against a server on 127.0.0.1: when Send is enabled, the body it posts (exactly
// three members, the texts as typed), the outcome line for each answer, no listener, a slow answer
// and one over the reply cap, and a form closed while its send runs.
#include "settings/FeedbackFormModel.h"

#include "support/LoopbackServer.h"

#include "app/AppFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;

// Exercises the form model over real HTTP: a handler on the loopback server records what is posted
// and answers as `status`, `replyBytes` and `delay` say, form() builds a model aimed at that
// server, and waitUntil() runs the event loop until the outcome has reached the model. The handler
// runs off the test's thread, so recorded bodies pass through a mutex. Set the answer before
// calling send(), because the handler reads it when the request comes in.
class FeedbackFormModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Post("/feedback", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // The lock ends before the delay below, so lastBody() can see a request while its
                // answer is still held back.
                std::lock_guard lock(mutex);
                bodies.push_back(request.body);
                contentType = request.get_header_value("Content-Type");
            }
            if (delay > 0ms) std::this_thread::sleep_for(delay);
            response.status = status;
            response.set_content(std::string(replyBytes, 'x'), "text/plain");
        });
        server.start();
    }
    // The default limit of 5 s is shorter than waitUntil()'s 10 s, so a send that times out still
    // ends before the wait gives up. The address must be replaced before sending: a new model
    // points at the built-in public one.
    std::unique_ptr<FeedbackFormModel> form(std::chrono::milliseconds limit = 5s) {
        auto made = std::make_unique<FeedbackFormModel>(std::make_shared<CurlHttpClient>(CurlHttpClient::Options{
                                                            .maxResponseBytes = FeedbackFormModel::kLargestReply}),
                                                        limit);
        made->setAddress(QString::fromStdString(server.url("/feedback")));
        return made;
    }
    // Pumps events before each check, since the outcome is delivered through this thread's event
    // loop; sleeping alone would leave sending() true. Returns false after about 10 s instead of
    // hanging the run.
    static bool waitUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Empty until the first request has arrived, which lets a test use it as the sign that a post
    // reached the server.
    std::string lastBody() {
        std::lock_guard lock(mutex);
        return bodies.empty() ? std::string() : bodies.back();
    }

    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::string contentType;
    std::atomic<int> status{200};
    std::atomic<std::size_t> replyBytes{2};
    std::chrono::milliseconds delay{0};
};

TEST_F(FeedbackFormModelTest, SendNeedsThreeVisibleCharacters) {
    FeedbackFormModel model;
    const struct {
        const char* message;
        bool enabled;
    } table[] = {{"", false},         {" ab ", false},       {"\n ab \n\n", false},
                 {"abc", true},       {" a\u0301b ", false}, {"\U0001F44D\U0001F44Dx", true},
                 {"   abc  \n", true}};
    for (const auto& row : table) {
        model.setMessage(QString::fromUtf8(row.message));
        EXPECT_EQ(model.canSend(), row.enabled) << row.message;
    }
    EXPECT_EQ(model.sendTitle(), "Send");
    EXPECT_EQ(model.address(), "https://cloud.vorstel.app/feedback");  // the built-in address
}

// The limit is inclusive: 10,000 passes without a problem line, and one more both disables Send
// and explains why.
TEST_F(FeedbackFormModelTest, AMessageOverTenThousandCharactersMustBeShortened) {
    FeedbackFormModel model;
    model.setMessage(QString(10'000, 'a'));
    EXPECT_TRUE(model.canSend());
    EXPECT_EQ(model.problem(), "");
    model.setMessage(QString(10'001, 'a'));
    EXPECT_FALSE(model.canSend());
    EXPECT_EQ(model.problem(), "Shorten your message to 10,000 characters.");
}

TEST_F(FeedbackFormModelTest, PostsTheThreeMembersAndThanksForA200) {
    QCoreApplication::setApplicationVersion("1.4.2");
    auto model = form();
    model->setMessage("  The export broke \n");
    model->send();
    // No events have run since send(), so the busy state is set by send() itself, which closes the
    // gap for a second click.
    EXPECT_TRUE(model->sending());
    EXPECT_EQ(model->sendTitle(), "Sending\u2026");
    EXPECT_FALSE(model->canSend());
    ASSERT_TRUE(waitUntil([&] { return !model->sending(); }));
    EXPECT_EQ(model->status(), "Thanks \u2014 sent.");
    EXPECT_EQ(model->message(), "");
    // Success empties the message, so the three-character rule turns Send off again.
    EXPECT_FALSE(model->canSend());
    const nlohmann::json body = nlohmann::json::parse(lastBody());
    // Comparing the whole object catches an extra member as well as a missing one. The message
    // keeps its outer spaces and newline although they don't count towards the minimum, and an
    // empty contact is sent as "" rather than left out.
    EXPECT_EQ(body, (nlohmann::json{{"message", "  The export broke \n"}, {"contact", ""}, {"version", "1.4.2"}}));
    EXPECT_EQ(contentType, "application/json");
}

// Only 200 counts as sent: 201 and 204 are HTTP successes, yet they get the failure line too. Both
// texts survive, so the person can send again at once.
TEST_F(FeedbackFormModelTest, OtherAnswersKeepTheTextAndSayTheCode) {
    const struct {
        int status;
        const char* line;
    } table[] = {{201, "Couldn't send (code 201). Try again later."},
                 {204, "Couldn't send (code 204). Try again later."},
                 {500, "Couldn't send (code 500). Try again later."}};
    for (const auto& row : table) {
        status = row.status;
        auto model = form();
        model->setMessage("Please add a dark mode");
        model->setContact("mira#1234");
        model->send();
        ASSERT_TRUE(waitUntil([&] { return !model->sending(); })) << row.status;
        EXPECT_EQ(model->status(), row.line);
        EXPECT_EQ(model->message(), "Please add a dark mode");
        EXPECT_EQ(model->contact(), "mira#1234");
        EXPECT_TRUE(model->canSend());
    }
}

// Three causes share one line: an answer after 1500 ms against a 300 ms limit, a reply four times
// the cap, and a port where nobody listens. The second answers with status 200 and no delay, so
// its size alone makes it fail.
TEST_F(FeedbackFormModelTest, NoAnswerIsOffline) {
    auto model = form(300ms);
    model->setMessage("Slow answer");
    delay = 1500ms;  // past the time limit
    model->send();
    ASSERT_TRUE(waitUntil([&] { return !model->sending(); }));
    EXPECT_EQ(model->status(), "Couldn't send (code offline). Try again later.");
    EXPECT_EQ(model->message(), "Slow answer");

    delay = 0ms;
    replyBytes = FeedbackFormModel::kLargestReply * 4;  // a huge answer is not read whole
    auto huge = form();
    huge->setMessage("Huge answer");
    huge->send();
    ASSERT_TRUE(waitUntil([&] { return !huge->sending(); }));
    EXPECT_EQ(huge->status(), "Couldn't send (code offline). Try again later.");

    auto nobody = form();
    nobody->setAddress("http://127.0.0.1:1/feedback");
    nobody->setMessage("Nobody listens");
    nobody->send();
    ASSERT_TRUE(waitUntil([&] { return !nobody->sending(); }));
    EXPECT_EQ(nobody->status(), "Couldn't send (code offline). Try again later.");
}

TEST_F(FeedbackFormModelTest, TheLastLineStaysWhileTheNextSendRuns) {
    status = 500;
    auto model = form();
    model->setMessage("First try");
    model->send();
    ASSERT_TRUE(waitUntil([&] { return !model->sending(); }));
    delay = 300ms;
    status = 200;
    model->send();
    // The 500 kept the message, so this second send needs no retyping. Its answer can't have been
    // delivered yet, as no events have run since send().
    EXPECT_EQ(model->status(), "Couldn't send (code 500). Try again later.");
    ASSERT_TRUE(waitUntil([&] { return !model->sending(); }));
    EXPECT_EQ(model->status(), "Thanks \u2014 sent.");
}

TEST_F(FeedbackFormModelTest, AFormClosedWhileSendingIsNeverTouched) {
    delay = 200ms;
    auto model = form();
    int changes = 0;
    QObject::connect(model.get(), &FeedbackFormModel::changed, [&changes] { ++changes; });
    model->setMessage("Closing the panel now");
    model->send();
    // Counted after send(), so the signals from typing and from starting the send are already
    // included.
    const int beforeClosing = changes;
    model.reset();
    ASSERT_TRUE(waitUntil([&] { return !lastBody().empty(); }));
    // Outlasts the handler's 200 ms delay, which begins just after the body is recorded, so the
    // answer has had time to come back before events are run once more.
    std::this_thread::sleep_for(300ms);
    QCoreApplication::processEvents();  // the outcome arrives for a form that is gone
    EXPECT_EQ(changes, beforeClosing);
}

}  // namespace
}  // namespace vorstel::testing
