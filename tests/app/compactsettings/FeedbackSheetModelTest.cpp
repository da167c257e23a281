// The compact feedback sheet against a server on 127.0.0.1: when "Send Feedback" is enabled and
// what the counter counts, the message posted (kind, stars and the trimmed text) with the signed-in
// person's address, thanks only after a 200, and a refusal, a slow answer or one over the reply cap
// saying "not sent" with the text kept and nothing logged.
#include "compactsettings/FeedbackSheetModel.h"
#include "settings/FeedbackFormModel.h"

#include "support/LoopbackServer.h"

#include "app/books/BooksFixture.h"
#include "kit/Log.h"

#include <QElapsedTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;

// A listener on 127.0.0.1 that answers the first request with bytes that are no HTTP reply.
class GarbledReplyServer {
public:
    GarbledReplyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed sin_port lets the kernel choose a free port. It is read back into the same
        // struct after bind, so the port is known before the thread starts and before url() can be
        // called.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Serves a single connection. accept blocks until a client comes or the destructor shuts
        // the listener down; in the second case it returns a negative number and the thread ends
        // without a client.
        thread_ = std::thread([this] {
            const int peer = ::accept(listener_, nullptr, nullptr);
            if (peer < 0) return;
            char request[4096];
            (void)::recv(peer, request, sizeof request, 0);
            // sizeof counts the terminating NUL, so one byte less is sent. MSG_NOSIGNAL keeps a
            // client that has already hung up from ending the test run with SIGPIPE.
            const char reply[] = "SURPRISE \x01\x02 not a status line\r\n\r\n";
            (void)::send(peer, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(peer);
        });
    }
    // The shutdown comes first because it wakes an accept that is still blocked; without it, join
    // would wait for ever in a test that never connected. The join must come last and cannot be
    // left out, as destroying a joinable std::thread terminates the program.
    ~GarbledReplyServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/feedback"; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class FeedbackSheetModelTest : public BooksFixture {
protected:
    void SetUp() override {
        // The handler runs on a thread of the server, so what it shares with the test body is
        // either taken under the mutex or read from an atomic.
        server.server.Post("/feedback", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // The lock is given up before the sleep below, so lastBody() and posts() do not
                // have to wait for a slow answer.
                std::lock_guard lock(mutex);
                bodies.push_back(request.body);
            }
            if (delay > 0ms) std::this_thread::sleep_for(delay);
            response.status = status;
            response.set_content(std::string(replyBytes, 'x'), "text/plain");
        });
        server.start();
        // Collects the log lines so that a test can prove that the message and the contact did not
        // get into them.
        log::setSink([this](log::Level, const std::string& line) {
            std::lock_guard lock(mutex);
            logLines.push_back(line);
        });
    }
    // The sink captures this fixture, so it has to be taken out before the fixture is destroyed.
    void TearDown() override { log::setSink({}); }
    // Builds a new form on each call, over a real HTTP client with the reply cap that
    // FeedbackFormModel names. `limit` is how long the form waits for an answer; the slow case
    // shortens it to 300 ms.
    std::unique_ptr<FeedbackSheetModel> sheet(std::chrono::milliseconds limit = 5s) {
        auto made = std::make_unique<FeedbackSheetModel>(std::make_shared<CurlHttpClient>(CurlHttpClient::Options{
                                                             .maxResponseBytes = FeedbackFormModel::kLargestReply}),
                                                         limit);
        made->setAddress(QString::fromStdString(server.url("/feedback")));
        made->setServices(&services);
        return made;
    }
    // Runs the Qt events between looks, so that work queued for this thread can finish while the
    // test waits. The 10 s are longer than the 5 s default of sheet(), so a send that runs into
    // its own limit still ends within the wait.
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
    // Gives a null value when nothing was posted yet; a body that is no JSON makes parse throw,
    // which fails the test.
    nlohmann::json lastBody() {
        std::lock_guard lock(mutex);
        return bodies.empty() ? nlohmann::json() : nlohmann::json::parse(bodies.back());
    }
    std::size_t posts() {
        std::lock_guard lock(mutex);
        return bodies.size();
    }

    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::vector<std::string> logLines;
    // Atomic because the test sets it while the server's thread may be reading it.
    std::atomic<int> status{200};
    std::atomic<std::size_t> replyBytes{2};
    std::chrono::milliseconds delay{0};
};

TEST_F(FeedbackSheetModelTest, KindsPlaceholdersAndTheSendButton) {
    auto form = sheet();
    EXPECT_EQ(form->kind(), "feature");
    EXPECT_EQ(form->rating(), 5);
    EXPECT_TRUE(form->diagnostics());
    EXPECT_EQ(form->kindTitles(), QStringList({"Feature Idea \U0001F4A1", "Bug Report \U0001F41E", "General \U0001F4AC",
                                               "Praise \u2B50\uFE0F"}));
    const struct {
        const char* kind;
        const char* placeholder;
    } kinds[] = {
        {"feature", "Tell us what feature or workflow would save your business time..."},
        {"bug", "Describe what happened, what screen you were on, and what you expected..."},
        {"general", "Share any thoughts, questions, or ideas about Vorstel..."},
        {"praise", "What do you love most about using Vorstel?..."},
    };
    for (const auto& row : kinds) {
        form->setKind(row.kind);
        EXPECT_EQ(form->placeholder().toStdString(), row.placeholder);
    }
    // The loop above left the kind at "praise", so "feature" here shows that an unknown kind falls
    // back to the first one and does not simply leave the old one standing.
    form->setKind("compliment");
    EXPECT_EQ(form->kind(), "feature") << "a kind that is none of the four";

    // The counter takes the text as typed, while canSend looks at whether anything but white space
    // is in it: " ok " counts 4 and can go, " \n\n " counts 4 too and cannot. The thumb is two
    // UTF-16 units in a QString but counts as 1.
    const struct {
        const char* message;
        bool enabled;
        const char* counter;
    } table[] = {{"", false, "0 characters"}, {"   ", false, "3 characters"},      {" \n\n ", false, "4 characters"},
                 {"a", true, "1 character"},  {"\U0001F44D", true, "1 character"}, {" ok ", true, "4 characters"}};
    for (const auto& row : table) {
        form->setMessage(QString::fromUtf8(row.message));
        EXPECT_EQ(form->canSend(), row.enabled) << row.message;
        EXPECT_EQ(form->counter().toStdString(), row.counter) << row.message;
    }
    // Ratings are held to the range 1 to 5: 0 becomes 1 and 9 becomes 5.
    form->setRating(0);
    EXPECT_EQ(form->rating(), 1);
    form->setRating(9);
    EXPECT_EQ(form->rating(), 5);
}

TEST_F(FeedbackSheetModelTest, ASignedInPersonsAddressIsFilledIn) {
    EXPECT_EQ(sheet()->contact(), "") << "nobody signed in";
    session->auth().signUp("owner@example.com", std::string("Sam"), "Baker's Caf\u00E9 Co", "Australia", "Other",
                           AppUsageMode::business, std::nullopt, std::nullopt);
    ASSERT_TRUE(session->auth().currentUser().has_value());
    // This has to be a form made after the sign-up, as the address is looked for when the form is
    // given its services.
    EXPECT_EQ(sheet()->contact(), "owner@example.com");
}

TEST_F(FeedbackSheetModelTest, ThanksOnlyAfterTheWorkerTookIt) {
    auto form = sheet();
    form->setKind("general");
    form->setRating(4);
    form->setContact(" me@example.com ");
    form->setMessage("  Love it\nreally \n");
    form->send();
    // No events have run since send(), so the form is still waiting whatever the server has done
    // by now.
    EXPECT_TRUE(form->sending());
    EXPECT_FALSE(form->submitted()) << "no thanks before the answer";
    ASSERT_TRUE(waitUntil([&] { return !form->sending(); }));
    EXPECT_TRUE(form->submitted());
    EXPECT_EQ(form->failure(), "");
    const nlohmann::json body = lastBody();
    // The text is trimmed at its ends only: the line break between "Love it" and "really" stays.
    // The kind's title and the stars go on a line of their own before it.
    EXPECT_EQ(body["message"], "General \U0001F4AC \u00B7 4\u2605\nLove it\nreally");
    // The contact is posted as typed, with its spaces, unlike the message.
    EXPECT_EQ(body["contact"], " me@example.com ");
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("Love it"), std::string::npos) << line;
        EXPECT_EQ(line.find("me@example.com"), std::string::npos) << line;
    }
    form->send();
    EXPECT_EQ(posts(), 1u) << "sent once";
}

TEST_F(FeedbackSheetModelTest, NotSentSaysSoAndKeepsTheText) {
    // An answer with a status shows that status as the code. Where no usable reply came, whether
    // the 300 ms ran out before the server's 1500 ms or the body was 10 bytes over the cap, the
    // code is "offline", although the server itself meant to say 200.
    const struct {
        const char* what;
        int status;
        std::size_t reply;
        std::chrono::milliseconds delay;
        std::chrono::milliseconds limit;
        const char* failure;
    } table[] = {
        {"refused", 500, 2, 0ms, 5s, "Not sent. Couldn't send (code 500). Try again later. Your message is kept."},
        {"too slow", 200, 2, 1500ms, 300ms,
         "Not sent. Couldn't send (code offline). Try again later. Your message is kept."},
        {"reply over the cap", 200, FeedbackFormModel::kLargestReply + 10, 0ms, 5s,
         "Not sent. Couldn't send (code offline). Try again later. Your message is kept."},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // The handler reads the status and the reply size after its sleep. The late answer of the
        // slow row may therefore carry the next row's values, which does not matter, as its form
        // has given up by then.
        status = row.status;
        replyBytes = row.reply;
        delay = row.delay;
        auto form = sheet(row.limit);
        form->setMessage("The export button is hidden");
        form->send();
        ASSERT_TRUE(waitUntil([&] { return !form->sending(); }));
        EXPECT_FALSE(form->submitted());
        EXPECT_EQ(form->failure().toStdString(), row.failure);
        EXPECT_EQ(form->message(), "The export button is hidden");
        EXPECT_TRUE(form->canSend()) << "it may be sent again";
    }
    delay = 0ms;

    // An answer that is no HTTP reply at all.
    GarbledReplyServer garbled;
    // sheet() points the form at the fixture's own server, so the address is replaced before
    // sending.
    auto form = sheet();
    form->setAddress(QString::fromStdString(garbled.url()));
    form->setMessage("The export button is hidden");
    form->send();
    ASSERT_TRUE(waitUntil([&] { return !form->sending(); }));
    EXPECT_FALSE(form->submitted());
    // Bytes that do not start with a status line give no code to show, so this reads like a server
    // that could not be reached.
    EXPECT_EQ(form->failure(), "Not sent. Couldn't send (code offline). Try again later. Your message is kept.");
    EXPECT_EQ(form->message(), "The export button is hidden");
}

}  // namespace
}  // namespace vorstel::testing
