/*
 * Drives HTTP requests against a local server, and requests for local files, and checks their
 * result, status, body and error text. Nothing completes by itself: a request starts with Get and
 * moves on only while PollIo is called, mostly through PollUntilDone. The network tests share one
 * server process, started before the first of them and stopped after the last. Limits on time,
 * size and speed all end in ConnectionError, so the error text is what tells them apart.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/io/files.h"
#include "local_http_server.h"

namespace {

using Result = eng::HttpRequest::Result;
using io_test::PollUntilDone;

// Holds the server as a static pointer, since starting a process for each test would be slow.
// SetUp checks it before each test, and a failed ASSERT there keeps the test's body from running.
class HttpTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new io_test::LocalHttpServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->ready()) << "the local server did not start"; }
    static io_test::LocalHttpServer *server_;
};

io_test::LocalHttpServer *HttpTest::server_ = nullptr;

TEST_F(HttpTest, ReportsStatusBodyAndErrors) {
    const struct {
        const char *path;
        Result result;
        long status;
        const char *body;
        const char *error;
    } cases[] = {
        {"/ok", Result::Success, 200, "hello", ""},
        {"/empty", Result::Success, 200, "", ""},
        {"/redirect-ok", Result::Success, 200, "hello", ""},
        {"/missing", Result::ProtocolError, 404, "no such page", "404"},
    };
    for (const auto &c : cases) {
        auto request = eng::HttpRequest::Get(server_->Http(c.path));
        // Get never completes a request within the call itself, so a caller can still attach its
        // handlers.
        EXPECT_FALSE(request->isDone());
        PollUntilDone(*request);
        ASSERT_TRUE(request->isDone()) << c.path;
        EXPECT_EQ(request->result(), c.result) << c.path;
        EXPECT_EQ(request->status(), c.status) << c.path;
        EXPECT_EQ(request->text(), c.body) << c.path;
        // An empty expected text is found in any string, so for successful rows this line proves
        // nothing; the check below it requires the error to be empty.
        EXPECT_NE(request->error().find(c.error), std::string::npos) << c.path << ": " << request->error();
        if (c.result == Result::Success) {
            EXPECT_TRUE(request->error().empty()) << request->error();
        }
    }
}

TEST_F(HttpTest, CountsBytesAndCompletesOnceInAFrame) {
    auto request = eng::HttpRequest::Get(server_->Http("/big"));
    int completions = 0;
    // Captures the counter by reference, so the request must not complete after this test's frame
    // is gone.
    request->OnCompleted([&](eng::AsyncOperation &) { ++completions; });
    int frames = PollUntilDone(*request);
    EXPECT_GE(frames, 1);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(request->bytes_received(), 1u << 20);
    EXPECT_EQ(request->content_length(), 1u << 20);
    // The body's bytes follow a cycle of 251, so this one is 1000 - 3 * 251 = 247. Lost or shifted
    // bytes would show here even with the right total.
    EXPECT_EQ(request->body()[1000], 1000 % 251);
    // One more poll after completion, to show that the handler is not called a second time.
    eng::PollIo();
    EXPECT_EQ(completions, 1);
}

TEST_F(HttpTest, ReportsBytesSoFarWhileTheBodyArrives) {
    auto request = eng::HttpRequest::Get(server_->Http("/slow"));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Keep the last values seen before completion. They stay 0 if the body arrives in a single
    // poll, and the checks below then fail.
    std::uint64_t seen_midway = 0;
    float progress_midway = 0;
    while (!request->isDone() && std::chrono::steady_clock::now() < until) {
        eng::PollIo();
        // PollIo may have finished the request, so isDone is asked again; otherwise the final
        // count could be recorded as a midway one.
        if (!request->isDone() && request->bytes_received() > 0) {
            seen_midway = request->bytes_received();
            progress_midway = request->progress();
        }
    }
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_GT(seen_midway, 0u);
    EXPECT_LT(seen_midway, 1u << 20);
    EXPECT_GT(progress_midway, 0.0f);
    EXPECT_LT(progress_midway, 1.0f);
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(request->bytes_received(), 1u << 20);
}

TEST_F(HttpTest, TimesOutAServerThatDoesNotAnswer) {
    auto request = eng::HttpRequest::Get(server_->Http("/hang"), {.timeout_seconds = 0.3});
    // The bound of 10 seconds is far above the request's own 0.3, so a timeout that does not work
    // fails the test and does not hang it.
    PollUntilDone(*request, 10);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

// A small download can grow without limit when it is unpacked or has no announced length, so the
// bound must hold in each of these cases. The expected texts show which check refused the body:
// its announced length, the count of bytes received, or its encoding.
TEST_F(HttpTest, ABodyPastItsBoundOrInAnUnaskedEncodingFailsAndHoldsNoMoreThanTheBound) {
    constexpr std::uint64_t kBound = 256 << 10;
    const struct {
        const char *path;
        const char *why;
    } cases[] = {
        {"/huge", "announced"},
        {"/endless", "longer than the bound"},
        {"/gzip-bomb", "content encoding \"gzip\""},
        {"/gzip-transfer", "transfer coding"},
    };
    for (const auto &c : cases) {
        // The request's own timeout would also give ConnectionError, but with another text, so the
        // check on c.why keeps it from passing for a refusal.
        auto request =
            eng::HttpRequest::Get(server_->Http(c.path), {.timeout_seconds = 10, .max_bytes = kBound});
        PollUntilDone(*request, 15);
        ASSERT_TRUE(request->isDone()) << c.path;
        EXPECT_EQ(request->result(), Result::ConnectionError) << c.path;
        EXPECT_NE(request->error().find(c.why), std::string::npos) << c.path << ": " << request->error();
        EXPECT_LE(request->bytes_received(), kBound) << c.path;
    }
}

TEST_F(HttpTest, ABodyOfExactlyTheBoundIsTakenAndOneByteLessRefusesIt) {
    // The bound is inclusive: 1048576 bytes pass a bound of 1048576. With 1048575 the announced
    // length alone is enough to refuse the body.
    auto whole = eng::HttpRequest::Get(server_->Http("/big"), {.max_bytes = 1u << 20});
    PollUntilDone(*whole);
    EXPECT_EQ(whole->result(), Result::Success) << whole->error();
    EXPECT_EQ(whole->bytes_received(), 1u << 20);
    auto over = eng::HttpRequest::Get(server_->Http("/big"), {.max_bytes = (1u << 20) - 1});
    PollUntilDone(*over);
    EXPECT_EQ(over->result(), Result::ConnectionError);
    EXPECT_NE(over->error().find("announced"), std::string::npos) << over->error();
}

TEST_F(HttpTest, ATransferSlowerThanTheLowestSpeedFailsAfterItsWindow) {
    const auto started = std::chrono::steady_clock::now();
    // Asks for at least 100 bytes a second, measured over a window of one second.
    auto request =
        eng::HttpRequest::Get(server_->Http("/trickle"), {.low_speed_bytes = 100, .low_speed_seconds = 1});
    PollUntilDone(*request, 15);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_NE(request->error().find("too slow"), std::string::npos) << request->error();
    // Well below the 15 seconds allowed for polling, so it was the speed limit that ended the
    // transfer.
    EXPECT_LT(seconds, 5.0);
}

TEST_F(HttpTest, RefusesAnUnverifiedCertificate) {
    auto request = eng::HttpRequest::Get(server_->Https("/ok"));
    PollUntilDone(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    // The connection has to fail before any of the answer reaches the caller.
    EXPECT_TRUE(request->body().empty());
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
}

TEST_F(HttpTest, ARedirectNeverLeadsToALocalFile) {
    auto secret = support::DataDir() / "http" / "secret.txt";
    // The file must exist with known text: a redirect to a missing file would fail anyway and
    // prove nothing.
    ASSERT_TRUE(eng::WriteFileAtomically(secret, std::string_view("private")));
    auto request = eng::HttpRequest::Get(server_->Http("/redirect-file" + secret.string()));
    PollUntilDone(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::ConnectionError) << request->error();
    EXPECT_EQ(request->text().find("private"), std::string::npos);
}

TEST_F(HttpTest, AbortEndsTheTransfer) {
    auto request = eng::HttpRequest::Get(server_->Http("/hang"));
    // Lets the transfer get under way, so that Abort has to end a running one.
    eng::PollIo();
    request->Abort();
    // Abort completes the request at once, without another poll.
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    eng::PollIo();  // the client no longer knows the transfer
}

TEST(HttpLocal, ReadsFileAndPackageAddressesInTheNextFrame) {
    auto file = support::DataDir() / "http" / "local.png";
    ASSERT_TRUE(eng::WriteFileAtomically(file, std::string_view("png bytes")));
    // Both addresses name the same file, once directly and once with its folder in the place of
    // the package.
    for (const std::string &address :
         {"file://" + file.string(), "jar:file://" + file.parent_path().string() + "!local.png"}) {
        auto request = eng::HttpRequest::Get(address);
        // Local reads keep to the rule of network ones: the result appears in a later poll, never
        // inside Get.
        EXPECT_FALSE(request->isDone());
        eng::PollIo();
        ASSERT_TRUE(request->isDone()) << address;
        EXPECT_EQ(request->result(), Result::Success) << request->error();
        EXPECT_EQ(request->text(), "png bytes");
        // A file has no HTTP status; a successful read reports 200, so callers can treat both
        // sources alike.
        EXPECT_EQ(request->status(), 200);
    }
    // The file holds nine bytes against a bound of four. The read fails as a whole and does not
    // return the first four.
    auto bounded = eng::HttpRequest::Get("file://" + file.string(), {.max_bytes = 4});
    eng::PollIo();
    ASSERT_TRUE(bounded->isDone());
    EXPECT_EQ(bounded->result(), Result::ConnectionError);
    EXPECT_TRUE(bounded->body().empty());
    EXPECT_NE(bounded->error().find("bound"), std::string::npos) << bounded->error();
    // An empty address, a missing file and an unsupported scheme are reported through the request
    // as well, and not thrown by Get.
    for (const char *address : {"", "file:///nowhere/at/all.png", "ftp://host/x"}) {
        auto request = eng::HttpRequest::Get(address);
        eng::PollIo();
        ASSERT_TRUE(request->isDone()) << address;
        EXPECT_EQ(request->result(), Result::ConnectionError) << address;
        EXPECT_FALSE(request->error().empty()) << address;
    }
}

}  // namespace
