#include "client_address.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "http.hpp"

using namespace turnaki;

TEST(ProxyTrust, BelievesForwardingHeadersOnlyFromConfiguredProxies) {
  const ProxyTrust trust({"10.0.0.0/8", "192.0.2.1", "2001:db8::/32"});
  struct Case {
    const char* peer;
    const char* forwarded_for;
    const char* forwarded;
    const char* client;
  };
  const Case cases[] = {
      // No proxy in between, or an untrusted one: the header is the client's own claim.
      {"203.0.113.5", "198.51.100.1", "", "203.0.113.5"},
      {"192.0.2.2", "198.51.100.1", "", "192.0.2.2"},
      // The first hop from the right that is not a proxy of ours.
      {"192.0.2.1", "198.51.100.1", "", "198.51.100.1"},
      {"10.1.2.3", "6.6.6.6, 198.51.100.1, 10.9.9.9", "", "198.51.100.1"},
      {"::ffff:10.1.2.3", "198.51.100.1:8080", "", "198.51.100.1"},
      {"2001:db8::7", "[2001:db9::1]:443, 2001:db8::8", "", "2001:db9::1"},
      // Forwarded, with quotes, brackets and ports; X-Forwarded-For wins when both are sent.
      {"10.0.0.1", "", R"(for=198.51.100.2;proto=https, for="[2001:db9::1]:4711")", "2001:db9::1"},
      {"10.0.0.1", "198.51.100.3", "for=198.51.100.4", "198.51.100.3"},
      // Nothing usable: the proxy's own address.
      {"10.0.0.1", "", "", "10.0.0.1"},
      {"10.0.0.1", "unknown", "", "10.0.0.1"},
      {"10.0.0.1", "10.0.0.2", "", "10.0.0.2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trust.client(c.peer, c.forwarded_for, c.forwarded), c.client)
        << c.peer << " | " << c.forwarded_for << " | " << c.forwarded;
}

TEST(ProxyTrust, RefusesEntriesThatAreNoAddressOrNetwork) {
  for (const char* bad : {"proxy.example", "10.0.0.0/33", "10.0.0.0/", "::1/129", "10.0.0.0/x"})
    EXPECT_THROW(ProxyTrust({bad}), std::invalid_argument) << bad;
  EXPECT_TRUE(ProxyTrust({}).empty());
}

TEST(JsonDepth, RefusesNestingPastTheLimitOutsideStrings) {
  set_json_depth_limit(4);
  EXPECT_FALSE(json_too_deep(R"({"a":[[{"b":1}]]})"));
  EXPECT_TRUE(json_too_deep(R"({"a":[[[{"b":1}]]]})"));
  // Brackets inside strings, escaped quotes included, are text.
  EXPECT_FALSE(json_too_deep(R"({"a":"[[[[[[\"[[[[[[","b":[]})"));
  EXPECT_FALSE(parse_json(std::string(100000, '[') + std::string(100000, ']')).has_value());
  set_json_depth_limit(256);
}
