// What the server answers, and to whom.
#include "tests/serve/fixture.h"

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

class SiteTest : public ServeTest {};

TEST_F(SiteTest, HandsOutTheModulesFilesAsTheyStand) {
    start();
    for (const char *file : {"qo1905.json", "ecnt_agent_assoc_list.24g", "ecnt_agent_assoc_list.5g"}) {
        const std::string answer = ask(std::string("/") + file);
        EXPECT_EQ(status_of(answer), 200) << file;
        EXPECT_EQ(body_of(answer), file_text(mesh_ / "tmp" / file));
    }
    EXPECT_EQ(header_of(ask("/qo1905.json"), "Content-Type"), "application/json");
    const std::string log = ask("/qo1905_log.json");
    EXPECT_EQ(status_of(log), 404);
    EXPECT_EQ(body_of(log), "{\"error\":\"not written yet\"}\n");
}

TEST_F(SiteTest, TheLeasesAndTheDumpStayOnTheGateway) {
    start();
    for (const char *path : {"/dnsmasq.leases", "/dump.txt", "/tmp/dump.txt", "/dnsmasq/dnsmasq.leases"}) {
        EXPECT_EQ(status_of(ask(path)), 404) << path;
    }
}

TEST_F(SiteTest, TheMeshIsASnapshot) {
    start();
    const Json snapshot = mesh();
    EXPECT_EQ(snapshot["schema"], 1);
    EXPECT_EQ(snapshot["source"], mesh_.string());
    EXPECT_EQ(snapshot["devices"].size(), 3U);
    EXPECT_EQ(snapshot["stations"].size(), 15U);
    EXPECT_EQ(snapshot["missing"], Json::array());
}

TEST_F(SiteTest, TheMeshInLinesIsTheSame) {
    start();
    const std::string answer = ask("/api/v1/mesh", "Accept: application/x-ndjson\r\n");
    EXPECT_EQ(header_of(answer, "Content-Type"), "application/x-ndjson");
    std::istringstream lines(body_of(answer));
    std::string line;
    std::getline(lines, line);
    Json whole = Json::parse(line);
    whole["devices"] = Json::array();
    whole["stations"] = Json::array();
    while (std::getline(lines, line)) {
        const Json item = Json::parse(line);
        ASSERT_EQ(item.size(), 1U);
        whole[item.contains("device") ? "devices" : "stations"].push_back(item.begin().value());
    }
    EXPECT_EQ(whole, mesh());
}

TEST_F(SiteTest, WhatTheClientHasIsNotSentAgain) {
    start();
    for (const char *path : {"/api/v1/mesh", "/qo1905.json"}) {
        const std::string first = ask(path);
        const std::string tag = header_of(first, "ETag");
        EXPECT_THAT(tag, StartsWith("\""));
        const std::string second = ask(path, "If-None-Match: " + tag + "\r\n");
        EXPECT_EQ(status_of(second), 304);
        EXPECT_EQ(body_of(second), "");
        EXPECT_EQ(header_of(second, "ETag"), tag);
        EXPECT_EQ(status_of(ask(path, "If-None-Match: \"other\"\r\n")), 200);
    }
}

TEST_F(SiteTest, GzipIsForThoseWhoTakeIt) {
    start();
    const std::string plain = ask("/api/v1/mesh");
    const std::string gzip = ask("/api/v1/mesh", "Accept-Encoding: br, gzip;q=0.8\r\n");
    EXPECT_EQ(header_of(plain, "Content-Encoding"), "");
    EXPECT_EQ(header_of(gzip, "Content-Encoding"), "gzip");
    EXPECT_THAT(body_of(gzip), StartsWith("\x1f\x8b"));
    EXPECT_LT(body_of(gzip).size() * 3, body_of(plain).size());
    EXPECT_NE(header_of(plain, "ETag"), header_of(gzip, "ETag"));
    for (const char *list : {"gzip;q=0", "gzip;q=0.0", "identity", "xgzip", ""}) {
        const std::string answer = ask("/api/v1/mesh", std::string("Accept-Encoding: ") + list + "\r\n");
        EXPECT_EQ(header_of(answer, "Content-Encoding"), "") << list;
    }
    // Nobody can make the server believe it.
    EXPECT_EQ(header_of(ask("/api/v1/mesh", "qo1905-takes-gzip: 1\r\n"), "Content-Encoding"), "");
}

TEST_F(SiteTest, AHeadIsTheSameWithoutItsBody) {
    start();
    for (const char *path : {"/api/v1/mesh", "/qo1905.json", "/metrics", "/nothing"}) {
        const std::string whole = ask(path);
        const std::string head = RawClient::ask(port_, "HEAD" + get(path).substr(3));
        EXPECT_EQ(status_of(head), status_of(whole)) << path;
        EXPECT_EQ(body_of(head), "");
        EXPECT_EQ(header_of(head, "Content-Length"), std::to_string(body_of(whole).size()));
    }
}

TEST_F(SiteTest, MetricsAreOfNow) {
    start();
    EXPECT_EQ(body_of(ask("/metrics")), "devices 3\n");
    EXPECT_EQ(header_of(ask("/metrics"), "Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
}

TEST_F(SiteTest, TheIndexListsWhatThereIs) {
    start();
    const Json index = Json::parse(body_of(ask("/api/v1/")));
    EXPECT_EQ(index["resources"].size(), 15U);
    for (const Json &resource : index["resources"]) {
        const std::string path = resource["path"];
        // No log is written yet, and nothing is remembered.
        const bool is_there = path != "/qo1905_log.json" && path.find("/history") == std::string::npos;
        EXPECT_EQ(status_of(ask(path + (path == "/api/v1/events" ? "?wait=0" : ""))), is_there ? 200 : 404) << path;
    }
}

TEST_F(SiteTest, NothingCanBeChanged) {
    start();
    for (const char *method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const std::string answer =
            RawClient::ask(port_, method + get("/api/v1/mesh", "Content-Length: 3\r\n").substr(3) + "x=1");
        EXPECT_EQ(status_of(answer), 405) << method;
        EXPECT_EQ(header_of(answer, "Allow"), "GET, HEAD");
    }
}

TEST_F(SiteTest, EveryAnswerHasTheHeadersThatKeepOthersOut) {
    write_file(folder_ / "page", "");
    fs::remove(folder_ / "page");
    fs::create_directory(folder_ / "page");
    write_file(folder_ / "page/index.html", "<p>page</p>");
    start();
    for (const std::string &request : {get("/"), get("/api/v1/mesh"), get("/metrics"), get("/qo1905.json"),
                                       get("/none"), get("/", "", "evil.example"), "POST" + get("/").substr(3)}) {
        const std::string answer = RawClient::ask(port_, request);
        EXPECT_THAT(header_of(answer, "Content-Security-Policy"), StartsWith("default-src 'none'; script-src 'self';"));
        EXPECT_EQ(header_of(answer, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(header_of(answer, "X-Frame-Options"), "DENY");
        EXPECT_EQ(header_of(answer, "Referrer-Policy"), "no-referrer");
        EXPECT_EQ(header_of(answer, "Cross-Origin-Resource-Policy"), "same-origin");
        EXPECT_EQ(header_of(answer, "Access-Control-Allow-Origin"), "");
        EXPECT_THAT(header_of(answer, "Date"), HasSubstr(" GMT"));
    }
}

// A page from elsewhere whose name is made to lead here asks under that name.
TEST_F(SiteTest, OnlyItsOwnNamesAndAddressesAreAnswered) {
    serve::Wanted wanted;
    wanted.access.hosts = {"Gateway.lan"};
    start(wanted);
    const std::string port = ":" + std::to_string(port_);
    for (const std::string &host :
         {std::string("127.0.0.1"), "127.0.0.1" + port, "localhost" + port, std::string("[::1]"), "[::1]" + port,
          std::string("192.168.1.1"), std::string("gateway.lan"), "GATEWAY.LAN" + port, "LocalHost" + port}) {
        EXPECT_EQ(status_of(RawClient::ask(port_, get("/api/v1/mesh", "", host))), 200) << host;
    }
    for (const char *host :
         {"evil.example", "127.0.0.1.evil.example", "localhost.evil.example", "gateway.lan.evil", "1.2.3", "[::1",
          "[evil]", "0x7f000001", "127.1", "localhost@evil.example", "127.0.0.1%00.evil.example"}) {
        EXPECT_EQ(status_of(RawClient::ask(port_, get("/api/v1/mesh", "", host))), 421) << host;
    }
    EXPECT_EQ(status_of(RawClient::ask(port_, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n")), 400);
    EXPECT_EQ(status_of(RawClient::ask(port_, get("/", "Host: localhost\r\n"))), 400) << "two of them";
}

TEST_F(SiteTest, WithATokenNothingIsForThoseWhoHaveNone) {
    serve::Wanted wanted;
    wanted.access.token = "correct-horse-battery";
    start(wanted);
    for (const char *path : {"/", "/api/v1/", "/api/v1/mesh", "/api/v1/events", "/metrics", "/qo1905.json", "/none"}) {
        const std::string answer = ask(path);
        EXPECT_EQ(status_of(answer), 401) << path;
        EXPECT_THAT(header_of(answer, "WWW-Authenticate"), StartsWith("Basic realm="));
        EXPECT_THAT(body_of(answer), Not(HasSubstr("al_mac")));
    }
    for (const char *wrong :
         {"Bearer correct-horse-batterx", "Bearer correct-horse-batter", "Bearer correct-horse-battery2", "Bearer ",
          "Basic", "Basic ", "Basic !!!!", "Basic OmNvcnJlY3QtaG9yc2U=", "correct-horse-battery",
          "Bearer correct-horse-batterycorrect-horse-battery"}) {
        EXPECT_EQ(status_of(ask("/api/v1/mesh", std::string("Authorization: ") + wrong + "\r\n")), 401) << wrong;
    }
    EXPECT_EQ(status_of(ask("/api/v1/mesh", "Authorization: Bearer correct-horse-battery\r\n")), 200);
    // "anna:correct-horse-battery", as a browser sends what was typed.
    EXPECT_EQ(status_of(ask("/api/v1/mesh", "Authorization: Basic YW5uYTpjb3JyZWN0LWhvcnNlLWJhdHRlcnk=\r\n")), 200);
}

TEST_F(SiteTest, WithoutThePageItSaysSoAndFindsItWhenItComes) {
    start();
    const std::string none = ask("/");
    EXPECT_EQ(status_of(none), 404);
    EXPECT_THAT(body_of(none), HasSubstr("The page is not there"));
    EXPECT_THAT(body_of(none), HasSubstr((folder_ / "page").string()));
    fs::create_directories(folder_ / "page/vendor");
    write_file(folder_ / "page/index.html", "<p>page</p>");
    write_file(folder_ / "page/main.js", "let x;");
    write_file(folder_ / "page/main.js.gz", "compressed");
    write_file(folder_ / "page/vendor/a.js", "a");
    EXPECT_EQ(body_of(ask("/")), "<p>page</p>");
    EXPECT_EQ(header_of(ask("/"), "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(body_of(ask("/main.js")), "let x;");
    EXPECT_EQ(body_of(ask("/vendor/a.js")), "a");
    const std::string gzip = ask("/main.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(body_of(gzip), "compressed");
    EXPECT_EQ(header_of(gzip, "Content-Encoding"), "gzip");
    EXPECT_EQ(header_of(gzip, "Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(status_of(ask("/main.js", "If-None-Match: " + header_of(ask("/main.js"), "ETag") + "\r\n")), 304);
}

TEST_F(SiteTest, NoWayLeadsOutOfThePagesFolder) {
    fs::create_directories(folder_ / "page/vendor/deep");
    write_file(folder_ / "page/index.html", "page");
    write_file(folder_ / "page/.hidden.js", "secret");
    write_file(folder_ / "page/vendor/.hidden.js", "secret");
    write_file(folder_ / "page/vendor/deep/x.js", "secret");
    write_file(folder_ / "page/notes.txt", "secret");
    write_file(folder_ / "page/index.html.gz", "secret");
    write_file(folder_ / "secret.js", "secret");
    start();
    for (const char *path : {"/../secret.js",
                             "/..%2fsecret.js",
                             "/%2e%2e/secret.js",
                             "/vendor/../../secret.js",
                             "/vendor/..%2f..%2fsecret.js",
                             "/.hidden.js",
                             "/vendor/.hidden.js",
                             "/vendor/deep/x.js",
                             "/notes.txt",
                             "/index.html.gz",
                             "/index.html%00.js",
                             "//secret.js",
                             "/./index.html",
                             "/vendor/",
                             "/vendor",
                             "/INDEX.HTML",
                             "/..\\secret.js",
                             "/secret.js%00",
                             "/%252e%252e/secret.js",
                             "/etc/passwd",
                             "/index.html/",
                             "http://127.0.0.1/../secret.js"}) {
        const std::string answer = ask(path);
        EXPECT_THAT(answer, Not(HasSubstr("secret\""))) << path;
        EXPECT_NE(body_of(answer), "secret") << path;
        EXPECT_NE(status_of(answer), 200) << path;
    }
}

// --- events ---

TEST_F(SiteTest, EventsAreNumberedFromTheStart) {
    start();
    const Json none = events("wait=0");
    EXPECT_EQ(none["last"], 0);
    EXPECT_EQ(none["events"], Json::array());
    copy_example("later");
    ASSERT_TRUE(becomes_true([&] { return events("wait=0")["last"] == 2; }));
    const Json all = events("after=0&wait=0");
    EXPECT_EQ(all["schema"], 1);
    EXPECT_EQ(all["gap"], false);
    ASSERT_EQ(all["events"].size(), 2U);
    EXPECT_EQ(all["events"][0]["number"], 1);
    EXPECT_EQ(all["events"][1]["number"], 2);
    EXPECT_EQ(all["events"][1]["event"], "roam");
    EXPECT_EQ(events("after=1&wait=0")["events"].size(), 1U);
    EXPECT_EQ(events("after=2&wait=0")["events"].size(), 0U);
    EXPECT_EQ(events("after=7&wait=0")["last"], 2) << "of another server, before this one";
}

TEST_F(SiteTest, WhoWaitsForEventsGetsThemAtOnce) {
    start();
    std::thread writer([&] {
        std::this_thread::sleep_for(300ms);
        copy_example("later");
    });
    const auto before = std::chrono::steady_clock::now();
    const Json news = events("after=0");
    const auto took = std::chrono::steady_clock::now() - before;
    writer.join();
    EXPECT_EQ(news["last"], 2);
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 20s);
}

TEST_F(SiteTest, AStateWithoutEventsIsNewsForWhomItIsAnother) {
    start();
    const std::string version = events("wait=0")["version"];
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(events("after=0&wait=1&version=" + version)["version"], version);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 900ms) << "nothing is new";
    EXPECT_EQ(events("after=0&version=another")["version"], version);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s) << "it has been told at once";
}

TEST_F(SiteTest, NumbersThatAreNoneAreTakenForNone) {
    start();
    for (const char *query : {"after=x&wait=0", "after=-1&wait=0", "after=99999999999999999999999&wait=0",
                              "after=&wait=0", "after=1e3&wait=0", "wait=0&after=0&after=5"}) {
        EXPECT_EQ(events(query)["events"], Json::array()) << query;
    }
}

}  // namespace
