/*
 * Pins the text that requests leave in logs and metrics: the logged target, the request id, the
 * route label and the rendered registry. The first two are checked call by call. Route labels and
 * metrics depend on state that outlives a call, so the order of steps matters in their tests.
 */
#include "request_log.hpp"

#include <gtest/gtest.h>

#include "crypto.hpp"
#include "metrics.hpp"

namespace turnaki {
namespace {

TEST(LoggableTarget, RedactsSecretValuesAndKeepsTheRest) {
  struct Case {
    const char* path;
    const char* query;
    const char* logged;
  };
  // Names are matched without regard to case and after percent-decoding, but logged as they were
  // sent. Empty parts between ampersands stay too.
  const Case cases[] = {
      {"/rest/v1/items", "", "/rest/v1/items"},
      {"/rest/v1/items", "select=*&id=eq.1", "/rest/v1/items?select=*&id=eq.1"},
      {"/auth/v1/verify", "token=abc&type=signup", "/auth/v1/verify?token=[redacted]&type=signup"},
      {"/x", "APIKEY=k&Access_Token=t&code=c&password=p",
       "/x?APIKEY=[redacted]&Access_Token=[redacted]&code=[redacted]&password=[redacted]"},
      // Encoded names are secrets too; a name without a value stays as it is.
      {"/x", "access%5Ftoken=t&token", "/x?access%5Ftoken=[redacted]&token"},
      {"/x", "a=1&&refresh_token=r&", "/x?a=1&&refresh_token=[redacted]&"},
      // Quotes and control characters cannot forge fields of the log line.
      {"/a\"b", "q=\"x\\\n", "/a%22b?q=%22x%5C%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(loggable_target(c.path, c.query), c.logged) << c.query;
}

TEST(RequestId, KeepsSaneIdsAndReplacesOthers) {
  crypto_init();
  EXPECT_EQ(request_id_for("abc-123_x.y:z"), "abc-123_x.y:z");
  // Empty, a space, a quote, one character more than 128 and a non-ASCII letter: each is replaced
  // by 32 lowercase hex digits.
  for (const std::string& bad : {std::string(), std::string("a b"), std::string("a\"b"),
                                 std::string(129, 'a'), std::string("é")}) {
    const auto id = request_id_for(bad);
    EXPECT_EQ(id.size(), 32u) << bad;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  // Two requests without an id get different ones, so their log lines can be told apart.
  EXPECT_NE(request_id_for(""), request_id_for(""));
}

TEST(RouteLabel, NamesTheAreaAndTableButNeverIds) {
  EXPECT_EQ(route_label("/rest/v1/saved_items", false), "/rest/v1/saved_items");
  EXPECT_EQ(route_label("/rest/v1/rpc/sync_saved_item", false), "/rest/v1/rpc/sync_saved_item");
  // The user id 5f0c is dropped with the segment before it; a label per user would make a new time
  // series for each.
  EXPECT_EQ(route_label("/auth/v1/admin/users/5f0c", false), "/auth/v1/admin");
  EXPECT_EQ(route_label("/storage/v1/object/public/a/b.png", false), "/storage/v1/object");
  EXPECT_EQ(route_label("/rest/v1/Weird%20Name", false), "/rest/v1/:other");
  EXPECT_EQ(route_label("/wheelspin", true), "site");
  EXPECT_EQ(route_label("/health", false), "/health");
  // A flood of distinct names ends in one label instead of a growing registry.
  std::string last;
  // This loop stays last: it uses up the room for new names, so a check below it that expects a
  // fresh /api name would get "other".
  for (int i = 0; i < 500; ++i) last = route_label("/api/n" + std::to_string(i), false);
  EXPECT_EQ(last, "other");
}

TEST(Metrics, RendersCumulativeHistogramsAndCounters) {
  // The registry is shared, so counts left by earlier tests must go before exact numbers are
  // compared.
  metrics().reset();
  metrics().request("/health", "GET", 200, 0.002);
  metrics().request("/health", "GET", 200, 0.2);
  metrics().rate_limited("signin");
  const std::string text = metrics().render();
  EXPECT_NE(
      text.find("turnaki_http_requests_total{route=\"/health\",method=\"GET\",status=\"200\"} 2\n"),
      std::string::npos);
  // A bucket counts the requests that took at most its bound: 0.002 s is above 0.001 (0), within
  // 0.0025 (1), and 0.25 holds both 0.002 and 0.2 (2). +Inf equals the total.
  EXPECT_NE(
      text.find("turnaki_http_request_duration_seconds_bucket{route=\"/health\",le=\"0.001\"} 0\n"),
      std::string::npos);
  EXPECT_NE(
      text.find(
          "turnaki_http_request_duration_seconds_bucket{route=\"/health\",le=\"0.0025\"} 1\n"),
      std::string::npos);
  EXPECT_NE(
      text.find("turnaki_http_request_duration_seconds_bucket{route=\"/health\",le=\"0.25\"} 2\n"),
      std::string::npos);
  EXPECT_NE(
      text.find("turnaki_http_request_duration_seconds_bucket{route=\"/health\",le=\"+Inf\"} 2\n"),
      std::string::npos);
  EXPECT_NE(text.find("turnaki_rate_limit_refusals_total{limit=\"signin\"} 1\n"),
            std::string::npos);
  // No statement was timed since the reset, yet the histogram's type line is still written.
  EXPECT_NE(text.find("# TYPE turnaki_db_statement_duration_seconds histogram\n"),
            std::string::npos);
}

}  // namespace
}  // namespace turnaki
