/*
 * Pins down what a page may ask of the host. One test runs a table of addresses through
 * is_openable_url; the other feeds JSON messages to parse_bridge_message, which answers with a
 * variant holding either an OpenUrl or a Refusal. The refusal texts are compared word for word, so
 * rewording one in the parser means changing it here too.
 */
#include "bridge.hpp"

#include <gtest/gtest.h>

#include "url_policy.hpp"

namespace turnaki {
namespace {

// The scheme is matched without regard to case and web addresses need both slashes. A space or
// line break refuses the address wherever it stands, even when the scheme is allowed.
TEST(UrlPolicy, AllowsOnlyWebMailAndPhoneAddresses) {
  const struct {
    std::string_view url;
    bool allowed;
  } cases[] = {
      {"https://example.com/path?q=1#f", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:someone@example.com?subject=hi", true},
      {"tel:+441234567890", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"turnaki://turnaki.localhost/", false},
      {"smb://server/share", false},
      {"https:example.com", false},
      {"http:/example.com", false},
      {" https://example.com", false},
      {"https://example.com/\n--new-window", false},
      {"https://exa mple.com", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_openable_url(c.url), c.allowed) << c.url;
}

TEST(Bridge, OpenUrlIsTheOnlyCommand) {
  const auto open =
      parse_bridge_message(R"({"command":"open_url","args":{"url":"https://example.com/a"}})");
  ASSERT_TRUE(std::holds_alternative<OpenUrl>(open));
  EXPECT_EQ(std::get<OpenUrl>(open).url, "https://example.com/a");

  // A null "with" counts as absent, while the table below shows that a program name there is
  // refused even for an address that could be opened.
  const auto with_null =
      parse_bridge_message(R"({"command":"open_url","args":{"url":"tel:123","with":null}})");
  EXPECT_TRUE(std::holds_alternative<OpenUrl>(with_null));

  const struct {
    std::string_view message, error;
  } refused[] = {
      {R"({"command":"open_url","args":{"url":"ftp://example.com"}})",
       "not allowed to open url ftp://example.com"},
      {R"({"command":"open_url","args":{"url":"file:///etc/passwd"}})",
       "not allowed to open url file:///etc/passwd"},
      {R"({"command":"open_url","args":{"url":"https://x.test","with":"/bin/sh"}})",
       "opening with a chosen program is not allowed"},
      {R"({"command":"open_url","args":{}})", "open_url needs a url"},
      {R"({"command":"open_url","args":{"url":5}})", "open_url needs a url"},
      {R"({"command":"open_url"})", "open_url needs a url"},
      {R"({"command":"reveal_item_in_dir","args":{"path":"/"}})",
       "unknown command: reveal_item_in_dir"},
      {R"({"args":{}})", "malformed bridge message"},
      {R"(not json)", "malformed bridge message"},
      {R"("open_url")", "malformed bridge message"},
  };
  for (const auto& c : refused) {
    const auto result = parse_bridge_message(c.message);
    // ASSERT rather than EXPECT, because std::get on the next line throws if the variant holds an
    // OpenUrl.
    ASSERT_TRUE(std::holds_alternative<Refusal>(result)) << c.message;
    EXPECT_EQ(std::get<Refusal>(result).message, c.error) << c.message;
  }
}

}  // namespace
}  // namespace turnaki
