/*
 * Drives CurlHttpClient against an httplib server on the loopback interface and checks which calls
 * end in a reply and which in an HttpErrorKind. Routes are registered first, the server is started
 * next, and the client is called last; handlers report what they saw through captured locals. The
 * first group of tests covers small in-memory exchanges through getJson, postJson and send, the
 * second covers download, which writes to a descriptor that the test opens. In both groups an
 * answer such as 401 or 404 still counts as a successful call, so ok() speaks about the transfer
 * and the status has to be looked at separately.
 */
#include "platform/HttpClient.h"

#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace vorstel {
namespace {

using namespace std::chrono_literals;

using testing::LoopbackServer;

TEST(HttpClientTest, PostsCompactJsonAndReturnsAnyStatusWithItsBody) {
    LoopbackServer loopback;
    std::string seenType, seenBody, seenAuthorization;
    // The handler answers 201 instead of the usual 200, so a client that merely reported success
    // as 200 would fail here.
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
    // httplib gives an empty string for a header that is absent, so this checks that no credential
    // is sent when the caller passes none.
    EXPECT_EQ(seenAuthorization, "");
    EXPECT_EQ(seenBody, R"({"a":1,"b":"x"})");

    auto denied = client.getJson(loopback.url("/denied"), 2s, std::string("secret"));
    // A 401 is still a complete HTTP answer, so ok() holds and the caller has to read the status
    // to learn of the refusal.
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
    // The caller passes the bare token and the client puts the "Bearer " prefix in front; a caller
    // that added it too would send it twice.
    EXPECT_EQ(seen, "Bearer tok");
}

TEST(HttpClientTest, ASlowAnswerTimesOut) {
    LoopbackServer loopback;
    loopback.server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // The answer comes after 400 ms, well beyond the client's 100 ms limit. The elapsed time
        // must stay under 350 ms, so a client that waited for the answer and only then reported a
        // timeout would fail.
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
    // 64 KiB is 64 times the cap set below and a whole multiple of 4096, so the chunked route
    // sends exactly 16 full pieces before its offset reaches the end.
    const std::string big(64 * 1024, 'x');
    loopback.server.Get("/big", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(big, "application/json");
    });
    loopback.server.Get("/chunked", [&](const httplib::Request&, httplib::Response& response) {
        // A chunked answer carries no Content-Length, so the client can only find that the body is
        // too large by counting the bytes as they arrive.
        response.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
            if (offset < big.size()) sink.write(big.data(), 4096);
            else sink.done();
            return true;
        });
    });
    // This body is exactly as long as the cap, which pins the limit as inclusive: 1024 bytes pass.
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
    // The address is the same as in the closed port case below. Getting invalidRequest here and
    // transferFailed there shows that the method is refused before a connection is tried.
    HttpRequest badMethod;
    badMethod.method = "TRACE";
    badMethod.url = "http://127.0.0.1:1/";
    HttpRequest noTime;
    noTime.url = "http://127.0.0.1:1/";
    // libcurl reads a timeout of zero as no limit at all, so the client has to turn it down itself
    // to keep a request from waiting without end.
    noTime.timeout = 0ms;
    // This request is well formed but nothing is expected to listen on port 1, so it passes the
    // checks and fails at the connection.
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

// Answers /moved with a redirect to /target, which sets `followed` when it is asked for.
void serveRedirect(LoopbackServer& loopback, bool& followed) {
    // The target address is built when the request arrives, by which time the server has been
    // started.
    loopback.server.Get("/moved", [&loopback](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(loopback.url("/target"));
    });
    loopback.server.Get("/target", [&followed](const httplib::Request&, httplib::Response& response) {
        followed = true;
        response.set_content("{}", "application/json");
    });
    // Unlike serveFile, this helper starts the server itself, so its callers add no start() of
    // their own.
    loopback.start();
}

TEST(HttpClientTest, DoesNotFollowRedirects) {
    LoopbackServer loopback;
    bool followed = false;
    serveRedirect(loopback, followed);
    CurlHttpClient client;
    auto result = client.getJson(loopback.url("/moved"), 2s);
    ASSERT_TRUE(result.ok());
    // The redirect is handed to the caller as an ordinary reply with its 302, and the flag below
    // confirms that the target was not requested.
    EXPECT_EQ(result->status, 302);
    EXPECT_FALSE(followed);
}

// Serves `body` at /file with its length and at /stream without one, in 4 KiB pieces.
void serveFile(LoopbackServer& loopback, const std::string& body) {
    // Both routes keep a reference to the caller's string, which must stay alive and unchanged
    // while the server answers.
    loopback.server.Get("/file", [&body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    loopback.server.Get("/stream", [&body](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [&body](size_t offset, httplib::DataSink& sink) {
                                                  // The offset is the number of bytes already sent.
                                                  // For a body of 100,000 bytes there are 24 pieces of
                                                  // 4096, which make 98,304, then one of 1696, and the
                                                  // next call ends the stream.
                                                  if (offset >= body.size()) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  const size_t piece = std::min<size_t>(4096, body.size() - offset);
                                                  // Passing on the result of the write ends the stream
                                                  // early when the client has hung up, as it does in
                                                  // the cap and cancel tests.
                                                  return sink.write(body.data() + offset, piece);
                                              });
    });
}

// Owns the descriptor that download writes to, so the test still holds it open after the call
// returns. O_TRUNC lets a loop reuse one path and start each round with an empty file. A failed
// open leaves fd at -1, which the destructor skips.
struct OpenFile {
    explicit OpenFile(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

std::string fileContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plain http is refused unless allowLoopbackHttp is set, and the test server speaks only plain
// http, so downloads from it that should get through are built here.
DownloadRequest loopbackDownload(const std::string& url) {
    DownloadRequest request;
    request.url = url;
    request.allowLoopbackHttp = true;
    return request;
}

TEST(HttpClientDownloadTest, WritesTheBodyWithOrWithoutALengthAndReportsProgress) {
    LoopbackServer loopback;
    std::string body(100'000, '\0');
    // The pattern repeats every 251 bytes, and 4096 is not a multiple of that, so a 4 KiB piece
    // that was lost, doubled or swapped would change the content and not just the length.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 251);
    serveFile(loopback, body);
    loopback.start();
    testing::TempFolder temp;
    CurlHttpClient client;
    // The second value is the total that the progress callback should be told: the real length for
    // /file, and 0 for /stream, where the length is unknown.
    for (const auto& [path, announced] : {std::pair<std::string, std::int64_t>{"/file", 100'000}, {"/stream", 0}}) {
        OpenFile file(temp.path() / "out");
        std::int64_t lastWritten = -1, lastAnnounced = -1;
        bool wentBack = false;
        // Returning true lets the transfer go on. Both counters start at -1 so that a callback
        // that never ran can't be mistaken for one that reported 0. The total is noted only once
        // bytes have been written, because earlier calls may come before the length is known.
        const DownloadProgress progress = [&](std::int64_t written, std::int64_t total) {
            if (written < lastWritten) wentBack = true;
            lastWritten = written;
            if (written > 0) lastAnnounced = total;
            return true;
        };
        auto reply = client.download(loopbackDownload(loopback.url(path)), file.fd, progress);
        ASSERT_TRUE(reply.ok()) << path << " " << reply.error().description();
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->bytesWritten, 100'000);
        // The file is read back while the descriptor is still open, so the client must have handed
        // every byte to the system by the time download returns.
        EXPECT_EQ(fileContent(temp.path() / "out"), body) << path;
        EXPECT_EQ(lastWritten, 100'000) << path;
        EXPECT_EQ(lastAnnounced, announced) << path;
        EXPECT_FALSE(wentBack);
    }
}

TEST(HttpClientDownloadTest, AnErrorStatusWritesNothingAndGivesTheStatus) {
    LoopbackServer loopback;
    loopback.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    loopback.start();
    testing::TempFolder temp;
    OpenFile file(temp.path() / "out");
    CurlHttpClient client;
    auto reply = client.download(loopbackDownload(loopback.url("/missing")), file.fd, {});
    ASSERT_TRUE(reply.ok()) << reply.error().description();
    EXPECT_EQ(reply->status, 404);
    // The error page is neither written nor counted, so a caller that checks the status never
    // finds its text in the target file.
    EXPECT_EQ(reply->bytesWritten, 0);
    EXPECT_EQ(std::filesystem::file_size(temp.path() / "out"), 0u);
}

TEST(HttpClientDownloadTest, RefusesPlainAddressesAndRedirectsThatLeaveHttps) {
    LoopbackServer loopback;
    bool followed = false;
    serveRedirect(loopback, followed);
    testing::TempFolder temp;
    OpenFile file(temp.path() / "out");
    CurlHttpClient client;

    // The option covers the address the caller gave, not one a server redirects to: /moved may be
    // fetched, but its plain http target is refused even though it is on the same loopback server.
    auto redirected = client.download(loopbackDownload(loopback.url("/moved")), file.fd, {});
    ASSERT_FALSE(redirected.ok());
    EXPECT_EQ(redirected.error().kind, HttpErrorKind::invalidRequest) << redirected.error().description();
    EXPECT_FALSE(followed);

    // Three refusals: a loopback address without the option, a plain http address outside the
    // loopback range with it (one reserved for documentation), and a file address, which the
    // option doesn't open up either.
    DownloadRequest withoutOption;
    withoutOption.url = loopback.url("/target");
    DownloadRequest elsewhere = loopbackDownload("http://192.0.2.1/file");
    DownloadRequest fileScheme = loopbackDownload("file:///etc/passwd");
    for (const auto* request : {&withoutOption, &elsewhere, &fileScheme}) {
        auto refused = client.download(*request, file.fd, {});
        ASSERT_FALSE(refused.ok()) << request->url;
        EXPECT_EQ(refused.error().kind, HttpErrorKind::invalidRequest) << request->url;
    }
    EXPECT_FALSE(followed);
}

TEST(HttpClientDownloadTest, StopsABodyOverTheCapWithOrWithoutALength) {
    LoopbackServer loopback;
    const std::string body(50'000, 'x');
    serveFile(loopback, body);
    loopback.start();
    testing::TempFolder temp;
    CurlHttpClient client;
    for (const char* path : {"/file", "/stream"}) {
        OpenFile file(temp.path() / "out");
        DownloadRequest request = loopbackDownload(loopback.url(path));
        // In the server's pieces, four make 16,384 bytes and fit, while the fifth would reach
        // 20,480 and pass the cap.
        request.maxBytes = 20'000;
        auto reply = client.download(request, file.fd, {});
        ASSERT_FALSE(reply.ok()) << path;
        EXPECT_EQ(reply.error().kind, HttpErrorKind::bodyTooLarge) << path;
        // Part of the body may be left in the file after this failure, but never more than the
        // cap, so the caller has to discard what is there.
        EXPECT_LE(std::filesystem::file_size(temp.path() / "out"), 20'000u) << path;
    }
}

TEST(HttpClientDownloadTest, TheProgressCallbackStopsTheTransferAndAFullDiskFailsIt) {
    LoopbackServer loopback;
    const std::string body(200'000, 'x');
    serveFile(loopback, body);
    loopback.start();
    testing::TempFolder temp;
    CurlHttpClient client;

    OpenFile file(temp.path() / "out");
    // A callback that returns false ends the transfer, and the error kind is cancelled, which
    // keeps a deliberate stop apart from a network failure.
    const DownloadProgress stopAtOnce = [](std::int64_t, std::int64_t) { return false; };
    auto stopped = client.download(loopbackDownload(loopback.url("/stream")), file.fd, stopAtOnce);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().kind, HttpErrorKind::cancelled);

    // On Linux each write to this device fails with ENOSPC, which acts out a full disk. The
    // description must carry the system's own text, so that the cause can be told from other write
    // failures.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    auto noSpace = client.download(loopbackDownload(loopback.url("/file")), full, {});
    ::close(full);
    ASSERT_FALSE(noSpace.ok());
    EXPECT_EQ(noSpace.error().kind, HttpErrorKind::writeFailed);
    EXPECT_NE(noSpace.error().description().find("No space left"), std::string::npos) << noSpace.error().description();
}

}  // namespace
}  // namespace vorstel
