#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace vorstel {
namespace {

using namespace std::chrono_literals;

// A plain HTTP server on 127.0.0.1 for the length of one test.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

TEST(HttpClientTest, PostsCompactJsonAndReturnsAnyStatusWithItsBody) {
    LoopbackServer loopback;
    std::string seenType, seenBody, seenAuthorization;
    loopback.server.Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        seenType = request.get_header_value("Content-Type");
        seenAuthorization = request.get_header_value("Authorization");
        seenBody = request.body;
        response.status = 201;
        response.set_content(R"({"ok":true})", "application/json");
    });
    loopback.server.Get("/denied", [](const httplib::Request&, httplib::Response& response) {
        response.status = 401;
        response.set_content("no", "text/plain");
    });
    loopback.start();

    CurlHttpClient client;
    auto posted = client.postJson(loopback.url("/echo"), {{"a", 1}, {"b", "x"}}, 2s);
    ASSERT_TRUE(posted.ok()) << posted.error().description();
    EXPECT_EQ(posted->status, 201);
    EXPECT_EQ(posted->body, R"({"ok":true})");
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenAuthorization, "");
    EXPECT_EQ(seenBody, R"({"a":1,"b":"x"})");

    auto denied = client.getJson(loopback.url("/denied"), 2s, std::string("secret"));
    ASSERT_TRUE(denied.ok());
    EXPECT_EQ(denied->status, 401);
}

TEST(HttpClientTest, SendsTheBearerCredentialWhenGiven) {
    LoopbackServer loopback;
    std::string seen;
    loopback.server.Get("/me", [&](const httplib::Request& request, httplib::Response& response) {
        seen = request.get_header_value("Authorization");
        response.set_content("{}", "application/json");
    });
    loopback.start();
    CurlHttpClient client;
    ASSERT_TRUE(client.getJson(loopback.url("/me"), 2s, std::string("tok")).ok());
    EXPECT_EQ(seen, "Bearer tok");
}

TEST(HttpClientTest, ASlowAnswerTimesOut) {
    LoopbackServer loopback;
    loopback.server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(400ms);
        response.set_content("{}", "application/json");
    });
    loopback.start();
    CurlHttpClient client;
    const auto started = std::chrono::steady_clock::now();
    auto result = client.getJson(loopback.url("/slow"), 100ms);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, HttpErrorKind::timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 350ms);
}

TEST(HttpClientTest, ABodyOverTheCapFailsWithOrWithoutALengthHeader) {
    LoopbackServer loopback;
    const std::string big(64 * 1024, 'x');
    loopback.server.Get("/big", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(big, "application/json");
    });
    loopback.server.Get("/chunked", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
            if (offset < big.size()) sink.write(big.data(), 4096);
            else sink.done();
            return true;
        });
    });
    loopback.server.Get("/small", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(1024, 'y'), "text/plain");
    });
    loopback.start();

    CurlHttpClient client(CurlHttpClient::Options{1024});
    for (const char* path : {"/big", "/chunked"}) {
        auto result = client.getJson(loopback.url(path), 2s);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, HttpErrorKind::bodyTooLarge) << path;
    }
    auto exact = client.getJson(loopback.url("/small"), 2s);
    ASSERT_TRUE(exact.ok()) << "a body of exactly the cap is accepted";
    EXPECT_EQ(exact->body.size(), 1024u);
}

TEST(HttpClientTest, RefusesWhatItCannotSend) {
    CurlHttpClient client;
    struct Case {
        HttpRequest request;
        HttpErrorKind expected;
    };
    HttpRequest fileScheme;
    fileScheme.url = "file:///etc/passwd";
    HttpRequest badMethod;
    badMethod.method = "TRACE";
    badMethod.url = "http://127.0.0.1:1/";
    HttpRequest noTime;
    noTime.url = "http://127.0.0.1:1/";
    noTime.timeout = 0ms;
    HttpRequest closedPort;
    closedPort.url = "http://127.0.0.1:1/";
    closedPort.timeout = 2s;
    const Case cases[] = {
        {fileScheme, HttpErrorKind::invalidRequest},
        {badMethod, HttpErrorKind::invalidRequest},
        {noTime, HttpErrorKind::invalidRequest},
        {closedPort, HttpErrorKind::transferFailed},
    };
    for (const auto& c : cases) {
        auto result = client.send(c.request);
        ASSERT_FALSE(result.ok()) << c.request.url;
        EXPECT_EQ(result.error().kind, c.expected) << c.request.url << " " << result.error().description();
        EXPECT_FALSE(result.error().description().empty());
    }
}

TEST(HttpClientTest, DoesNotFollowRedirects) {
    LoopbackServer loopback;
    bool followed = false;
    loopback.server.Get("/moved", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(loopback.url("/target"));
    });
    loopback.server.Get("/target", [&](const httplib::Request&, httplib::Response& response) {
        followed = true;
        response.set_content("{}", "application/json");
    });
    loopback.start();
    CurlHttpClient client;
    auto result = client.getJson(loopback.url("/moved"), 2s);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->status, 302);
    EXPECT_FALSE(followed);
}

}  // namespace
}  // namespace vorstel
