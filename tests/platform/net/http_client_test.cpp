// The HTTP client against a loopback server and temporary files: answers only through
// poll() on the main thread, failures as error answers, refused addresses, cancelling,
// and tearing down with transfers in flight.

#include "support/loopback_server.h"

#include "core/log.h"
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace kb;
using namespace kb::test;

namespace {

// Polls until `done` holds. The deadline only guards against a hang; nothing here is timed.
bool pollUntil(HttpClient& client, const std::function<bool()>& done) {
    // A steady clock, so a change of the system time can neither cut the wait short nor stretch
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Sleeping here for at most 0.2 s keeps the loop from spinning. The result is ignored
        // because after an empty wait poll() has nothing to deliver and the loop simply checks the
        // condition and the deadline again.
        client.waitForAnswer(0.2);
        client.poll();
    }
    return true;
}

std::string fileUrl(const std::filesystem::path& path) {
    return "file://" + path.string();
}

// Members are destroyed in reverse order, so the client goes before the server it talks to, and
// the log outlives both. Keep that order when adding members.
struct HttpClientFixture : ::testing::Test {
    LogCapture log;
    LoopbackServer server;
    // The cap is small so that a 4096-byte file or a 64 KiB answer exceeds it, while the short
    // canned bodies fit easily.
    HttpClient client{HttpClientSettings{.maxResponseBytes = 1024}};
    std::vector<std::filesystem::path> files;

    ~HttpClientFixture() override {
        for (const auto& f : files)
            std::filesystem::remove(f);
    }

    // The process id in the name keeps test runs in parallel processes apart. Within one test each
    // name must be different, or the second call overwrites the first file.
    std::filesystem::path tempFile(std::string_view name, std::string_view content) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("kerbside-net-" + std::to_string(::getpid()) + "-" + std::string(name));
        // The temporary stream is flushed and closed at the end of this statement, so the content
        // is complete before anyone fetches the path.
        std::ofstream(path, std::ios::binary) << content;
        files.push_back(path);
        return path;
    }

    // Sends and polls until the answer came; the callback must run on this thread.
    HttpResponse fetch(HttpRequest request) {
        // An optional tells "no answer yet" from an answer whose fields all have their defaults.
        std::optional<HttpResponse> answer;
        std::thread::id callbackThread;
        client.send(std::move(request), [&](const HttpResponse& r) {
            answer = r;
            callbackThread = std::this_thread::get_id();
        });
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot be
        // used in a function that returns a response.
        EXPECT_TRUE(pollUntil(client, [&] { return answer.has_value(); }));
        EXPECT_EQ(callbackThread, std::this_thread::get_id());
        // If no answer came, the caller gets a default response and its own checks go on, instead
        // of reading an empty optional.
        return answer.value_or(HttpResponse{});
    }
    HttpResponse fetch(std::string url, double timeoutSeconds = 10) {
        return fetch(HttpRequest{.url = std::move(url), .timeoutSeconds = timeoutSeconds});
    }
};

TEST_F(HttpClientFixture, AnswerWaitsForPollAndRunsOnTheCallingThread) {
    int calls = 0;
    std::thread::id callbackThread;
    HttpResponse got;
    client.send({.url = server.url("/ok")}, [&](const HttpResponse& r) {
        ++calls;
        got = r;
        callbackThread = std::this_thread::get_id();
    });
    // A request counts as pending from send() until its callback has run or it is cancelled, not
    // just while bytes are moving.
    EXPECT_EQ(client.pending(), 1u);
    // The transfer is over and its answer queued, yet nothing ran without poll().
    ASSERT_TRUE(client.waitForAnswer(30));
    EXPECT_EQ(calls, 0);
    // poll() returns how many callbacks it ran.
    EXPECT_EQ(client.poll(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hello");
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_EQ(client.poll(), 0); // delivered once only
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientFixture, HttpOutcomes) {
    struct Case {
        const char* path;
        double timeoutSeconds;
        bool ok;
        int status; // -1: any
        const char* body;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"/ok", 10, true, 200, "hello", ""},
        {"/missing?key=secret", 10, false, 404, "not here", "HTTP status 404"},
        {"/slow", 0.3, false, 0, "", "timed out after 0.3 s"},
        {"/to-ok", 10, true, 200, "hello", ""},
        // A server must not make the client read local files.
        {"/to-file", 10, false, -1, "", "not http or https"},
        {"/loop", 10, false, -1, "", "too many redirects"},
        // An answer that is not HTTP is named for what it is, not as a redirect.
        {"/not-http", 10, false, -1, "", "HTTP"},
        {"/big", 10, false, -1, "", "answer larger than 1024 bytes"},
        {"/big-stream", 10, false, -1, "", "answer larger than 1024 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = fetch(server.url(c.path), c.timeoutSeconds);
        EXPECT_EQ(r.ok, c.ok);
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status);
        }
        EXPECT_EQ(r.body, c.body);
        if (c.ok) {
            EXPECT_EQ(r.error, "");
        } else {
            EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
            if (std::string_view(c.path) != "/to-file") {
                EXPECT_EQ(r.error.find("redirected"), std::string::npos) << r.error;
            }
            EXPECT_TRUE(log.contains("failed")) << log.text();
        }
    }
    EXPECT_FALSE(log.contains("secret")) << "query strings may carry keys";
}

TEST_F(HttpClientFixture, SendsMethodHeadersAndBodyWithoutLoggingThem) {
    struct Case {
        const char* method;
        const char* sentAs;
    };
    // A method given in lower case goes out in upper case: "put" must reach the server as "PUT".
    for (const Case c : {Case{"POST", "POST"}, Case{"put", "PUT"}}) {
        SCOPED_TRACE(c.method);
        const HttpResponse r = fetch(HttpRequest{.url = server.url("/echo"),
                                                 .method = c.method,
                                                 .headers = {{"X-Key", "k-123"}},
                                                 .body = R"({"score":7})"});
        EXPECT_TRUE(r.ok) << r.error;
        // The server echoes the method, the X-Key header and the body on separate lines, so one
        // comparison proves that all three arrived unchanged.
        EXPECT_EQ(r.body, std::string(c.sentAs) + "\nk-123\n{\"score\":7}");
    }
    // A failing request is logged, but by method and address only.
    fetch(HttpRequest{.url = server.url("/missing"),
                      .method = "POST",
                      .headers = {{"X-Key", "k-456"}},
                      .body = "private-body"});
    EXPECT_TRUE(log.contains("POST")) << log.text();
    EXPECT_FALSE(log.contains("k-456"));
    EXPECT_FALSE(log.contains("private-body"));
}

// A request narrows the client's limits for itself only, and can never widen them.
TEST_F(HttpClientFixture, PerRequestLimitsNarrowTheClients) {
    // A chain of three hops before /ok.
    server.route("/hop3", LoopbackReply{302, "", "Location: /hop2\r\n"});
    server.route("/hop2", LoopbackReply{302, "", "Location: /hop1\r\n"});
    server.route("/hop1", LoopbackReply{302, "", "Location: /ok\r\n"});
    server.route("/600", LoopbackReply{200, std::string(600, 'y')});
    struct Case {
        const char* path;
        std::size_t maxBytes;
        int maxRedirects;
        bool ok;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"/hop3", 0, -1, true, ""},                   // the client's 5 redirects
        {"/hop3", 0, 3, true, ""},                    // exactly enough
        {"/hop3", 0, 2, false, "too many redirects"}, // one short
        {"/600", 0, -1, true, ""},                    // the client's 1024 bytes
        {"/600", 512, -1, false, "answer larger than 512 bytes"},
        {"/big", 1 << 20, -1, false, "answer larger than 1024 bytes"}, // never wider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " bytes " + std::to_string(c.maxBytes) + " hops " +
                     std::to_string(c.maxRedirects));
        const HttpResponse r = fetch(HttpRequest{.url = server.url(c.path),
                                                 .maxResponseBytes = c.maxBytes,
                                                 .maxRedirects = c.maxRedirects});
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
    // The next plain request has the client's limits again.
    EXPECT_TRUE(fetch(server.url("/hop3")).ok);
}

TEST(LoggableUrl, DropsWhatMayCarryKeys) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"https://host/path?key=secret", "https://host/path"},
        {"https://host/path#frag", "https://host/path"},
        {"https://user:pass@host/path", "https://host/path"},
        {"http://user@host:8080/a?b", "http://host:8080/a"},
        // An '@' in the path is no user info.
        {"https://host/a@b", "https://host/a@b"},
        {"file:///tmp/answer.json", "file:///tmp/answer.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loggableUrl(c.url), c.shown) << c.url;
    EXPECT_EQ(loggableUrl("https://host/a\nb").find('\n'), std::string::npos);
}

TEST_F(HttpClientFixture, FileUrlsReadLocalFiles) {
    const auto path = tempFile("present.json", R"({"a":1})");
    const HttpResponse present = fetch(fileUrl(path));
    EXPECT_TRUE(present.ok) << present.error;
    EXPECT_EQ(present.body, R"({"a":1})");
    EXPECT_EQ(present.error, "");

    // An empty file is a success with an empty body; callers must look at ok, not at the body's
    // length, to detect failure.
    const HttpResponse empty = fetch(fileUrl(tempFile("empty.json", "")));
    EXPECT_TRUE(empty.ok) << empty.error;
    EXPECT_EQ(empty.body, "");

    // Only the file name is wrong, since the directory is the one that was just read from.
    const HttpResponse missing = fetch(fileUrl(path.string() + ".absent"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.body, "");
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(log.contains("failed")) << log.text();

    // The size cap holds for files too.
    const HttpResponse big = fetch(fileUrl(tempFile("big.json", std::string(4096, 'x'))));
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("larger than"), std::string::npos) << big.error;
}

TEST_F(HttpClientFixture, SchemeCheckIgnoresCase) {
    const HttpResponse http = fetch("HTTP" + server.url("/ok").substr(4));
    EXPECT_TRUE(http.ok) << http.error;
    EXPECT_EQ(http.body, "hello");
    const HttpResponse file = fetch("FiLe://" + tempFile("case.txt", "case").string());
    EXPECT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.body, "case");
}

TEST_F(HttpClientFixture, RefusedRequestsAnswerWithAnErrorOnTheNextPoll) {
    // The bad addresses use the live server's port, so a scheme that slipped through would connect
    // there and show in connections().
    const std::string port = std::to_string(server.port());
    // The cases cover other schemes, addresses without a scheme or host, spaces and line breaks,
    // and bad methods and headers. A line break matters most: "a\r\nX-Injected: 1" written into a
    // request would end the header and begin another.
    const HttpRequest cases[] = {
        {.url = "ftp://127.0.0.1:" + port + "/x"},
        {.url = "gopher://127.0.0.1:" + port + "/"},
        {.url = "dict://127.0.0.1:" + port + "/"},
        {.url = "javascript:alert(1)"},
        {.url = "data:text/plain,hi"},
        {.url = "relative/config.json"},
        {.url = "/absolute/config.json"},
        {.url = ""},
        {.url = "http:/127.0.0.1:" + port + "/ok"},
        {.url = "http://"},
        {.url = " " + server.url("/ok")},
        {.url = server.url("/o k")},
        {.url = server.url("/ok\r\nX-Injected: 1")},
        {.url = server.url("/ok"), .method = "GE T"},
        {.url = server.url("/ok"), .method = ""},
        {.url = server.url("/ok"), .headers = {{"X-Key", "a\r\nX-Injected: 1"}}},
        {.url = server.url("/ok"), .headers = {{"Bad Name", "v"}}},
    };
    for (const HttpRequest& request : cases) {
        SCOPED_TRACE("url '" + request.url + "' method '" + request.method + "'");
        int calls = 0;
        HttpResponse got;
        client.send(request, [&](const HttpResponse& r) {
            ++calls;
            got = r;
        });
        // The callback never runs inside send(), so a caller can finish storing the request id and
        // its own state first.
        EXPECT_EQ(calls, 0) << "answers come through poll(), refusals too";
        EXPECT_TRUE(log.contains("refused")) << log.text();
        // No wait is needed here: send() itself queues the refusal, so the very next poll() has
        // it.
        EXPECT_EQ(client.poll(), 1);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.status, 0);
        EXPECT_FALSE(got.error.empty());
    }
    EXPECT_EQ(server.connections(), 0) << "a refused request must never reach the network";
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientFixture, CancelledRequestsNeverCallBack) {
    int cancelledCalls = 0;
    auto countCancelled = [&](const HttpResponse&) { ++cancelledCalls; };

    // In flight.
    client.cancel(client.send({.url = server.url("/slow")}, countCancelled));
    // Finished, answer queued, not yet polled.
    const RequestId queued = client.send({.url = fileUrl(tempFile("c.txt", "c"))}, countCancelled);
    ASSERT_TRUE(client.waitForAnswer(30));
    client.cancel(queued);
    // Refused, not yet polled.
    client.cancel(client.send({.url = "ftp://x/"}, countCancelled));
    // Cancelling takes a request off the pending count at once, with no poll() in between.
    EXPECT_EQ(client.pending(), 0u);

    // The client still works, and by now the cancelled answers would have come.
    EXPECT_TRUE(fetch(server.url("/ok")).ok);
    EXPECT_EQ(cancelledCalls, 0);
    client.cancel(queued); // again, after the fact: ignored
    // A default id names no request, so code may cancel an id it never filled in.
    client.cancel(RequestId{});
}

TEST_F(HttpClientFixture, ACallbackMayCancelAnAnswerDeliveredInTheSamePoll) {
    const std::string url = fileUrl(tempFile("pair.txt", "p"));
    int calls = 0;
    // Both ids are declared before either request because each callback refers to the other's. By
    // the time poll() runs a callback, both have been assigned.
    RequestId a, b;
    a = client.send({.url = url}, [&](const HttpResponse&) {
        ++calls;
        client.cancel(b);
    });
    b = client.send({.url = url}, [&](const HttpResponse&) {
        ++calls;
        client.cancel(a);
    });
    // Whichever runs first cancels the other, whether both answers come in one poll (the
    // case that matters, and the likely one after this pause) or in two.
    ASSERT_TRUE(client.waitForAnswer(30));
    // Gives the second answer time to be queued as well, so that one poll() finds both.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.poll();
    EXPECT_TRUE(pollUntil(client, [&] { return client.pending() == 0; }));
    // If poll() gathered its answers first and then ran them without checking for cancellation,
    // this would be 2.
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientFixture, ACallbackMaySendTheNextRequest) {
    std::vector<std::string> journal;
    client.send({.url = server.url("/ok")}, [&](const HttpResponse& first) {
        journal.push_back("first " + first.body);
        client.send({.url = "gopher://x/"}, [&](const HttpResponse&) {
            journal.push_back("refused");
            client.send({.url = server.url("/missing")}, [&](const HttpResponse& third) {
                journal.push_back("third " + std::to_string(third.status));
            });
        });
        // The refusal sent just above is already queued, yet the nested call returns 0. Otherwise
        // callbacks could run inside one another, and the journal would show "refused" too early.
        EXPECT_EQ(client.poll(), 0) << "a poll inside a callback delivers nothing";
    });
    ASSERT_TRUE(client.waitForAnswer(30));
    client.poll();
    // The refusal sent from inside the callback waits for the next poll.
    EXPECT_EQ(journal, std::vector<std::string>{"first hello"});
    // The last two answers need separate polls, since the third request is sent only from the
    // second one's callback.
    ASSERT_TRUE(pollUntil(client, [&] { return journal.size() == 3; }));
    EXPECT_EQ(journal, (std::vector<std::string>{"first hello", "refused", "third 404"}));
}

TEST(HttpClient, DestroyingWithTransfersInFlightRunsNoCallback) {
    LogCapture log;
    LoopbackServer server;
    int calls = 0;
    {
        // The inner scope destroys the client while the server, the log and the counter its
        // callbacks refer to are still alive.
        HttpClient client;
        for (int i = 0; i < 3; ++i)
            client.send({.url = server.url("/slow")}, [&](const HttpResponse&) { ++calls; });
        // Together with the slow requests this covers each state at destruction: in flight,
        // perhaps finished and queued, and refused and queued. Queued answers are dropped, not
        // delivered on the way out.
        client.send({.url = server.url("/ok")}, [&](const HttpResponse&) { ++calls; });
        client.send({.url = "ftp://x/"}, [&](const HttpResponse&) { ++calls; });
        // Let some transfers connect before the client goes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Counts requests whose head the server has read, so three transfers are really under way.
        // Reaching the deadline only ends the wait, as the check below holds either way.
        while (server.requests() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 0);
}

// acceptsUrl() is static and applies the address rules without a client or any traffic. It says
// nothing about whether the host or the file exists.
TEST(HttpClient, AcceptsUrlMatchesWhatSendFetches) {
    EXPECT_TRUE(HttpClient::acceptsUrl("https://example.com/config.json"));
    EXPECT_TRUE(HttpClient::acceptsUrl("HTTPS://example.com/"));
    EXPECT_TRUE(HttpClient::acceptsUrl("file:///tmp/config.json"));
    EXPECT_FALSE(HttpClient::acceptsUrl("https://"));
    EXPECT_FALSE(HttpClient::acceptsUrl("ftp://example.com/"));
    EXPECT_FALSE(HttpClient::acceptsUrl("https://exa mple.com/"));
    EXPECT_FALSE(HttpClient::acceptsUrl("https://example.com/\t"));
}

} // namespace
