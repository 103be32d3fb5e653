/*
 * Checks that password hashes differ per call yet verify, that both base64 forms round-trip raw
 * bytes, and that timestamps read from several spellings are written in one.
 */
#include "crypto.hpp"

#include <gtest/gtest.h>

#include "timefmt.hpp"

using namespace turnaki;

TEST(Crypto, PasswordHashesAreSaltedAndVerify) {
  crypto_init();
  const auto a = password_hash("correct horse");
  // The same password again: the salt makes the two texts differ, and verifying needs only the
  // hash text and the password.
  const auto b = password_hash("correct horse");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(password_verify(a, "correct horse"));
  EXPECT_FALSE(password_verify(a, "correct horse "));
  EXPECT_FALSE(password_verify("", "x"));
}

TEST(Crypto, Base64RoundTripsAndRejectsJunk) {
  // The explicit length 3 keeps the last string from ending at its leading NUL byte.
  for (const std::string& s :
       std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\xfe", 3)}) {
    EXPECT_EQ(base64url_decode(base64url_encode(s)), s);
    EXPECT_EQ(base64_decode(base64_encode(s)), s);
  }
  EXPECT_FALSE(base64url_decode("a+b/").has_value());
}

TEST(Timestamps, OneFixedFormStrictlyIncreasing) {
  const auto t = parse_timestamp("2026-06-11T14:30:00.5Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(format_timestamp(*t), "2026-06-11T14:30:00.500000+00:00");
  // 16:30 at +02:00 is 14:30 UTC, the same instant as above.
  EXPECT_EQ(parse_timestamp("2026-06-11T16:30:00.500000+02:00"), t);
  EXPECT_FALSE(parse_timestamp("2026-06-11").has_value());
  EXPECT_FALSE(parse_timestamp("2026-13-11T00:00:00Z").has_value());
  // A stamp from the future (another server's clock) still moves forward by one microsecond.
  const std::string future = "2999-01-01T00:00:00.000000+00:00";
  EXPECT_EQ(next_timestamp(future), "2999-01-01T00:00:00.000001+00:00");
}
