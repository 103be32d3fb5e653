/*
 * Signs a small claim set and checks what verification gives back: the claims for a good token,
 * and a distinct error for a wrong key, an expired token, another algorithm or broken text. The
 * current time is passed in on the same scale as exp, so no test depends on the clock.
 */
#include "jwt.hpp"

#include <gtest/gtest.h>

#include "crypto.hpp"

using namespace turnaki;

TEST(Jwt, SignedTokensVerifyAndCarryTheirClaims) {
  const auto token = jwt_sign({{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}}, "secret");
  const auto r = jwt_verify(token, "secret", 1000);
  ASSERT_EQ(r.error, JwtError::None);
  EXPECT_EQ(r.claims["sub"], "u1");
}

TEST(Jwt, RefusesForgedExpiredAndUnsignedTokens) {
  const auto token = jwt_sign({{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}}, "secret");
  EXPECT_EQ(jwt_verify(token, "other", 1000).error, JwtError::BadSignature);
  // Expiry is inclusive: with exp 2000 the token is already refused at time 2000.
  EXPECT_EQ(jwt_verify(token, "secret", 2000).error, JwtError::Expired);
  // The same claims with a changed payload keep the old signature: refused.
  const auto dot1 = token.find('.'), dot2 = token.rfind('.');
  const auto forged_payload = base64url_encode(R"({"sub":"u2","role":"service_role","exp":2000})");
  EXPECT_EQ(
      jwt_verify(token.substr(0, dot1 + 1) + forged_payload + token.substr(dot2), "secret", 1000)
          .error,
      JwtError::BadSignature);
  // The final dot leaves an empty third part, so the token still has its three parts and fails for
  // its algorithm, not as malformed.
  const auto none = base64url_encode(R"({"alg":"none","typ":"JWT"})") + "." +
                    base64url_encode(R"({"role":"service_role"})") + ".";
  EXPECT_EQ(jwt_verify(none, "secret", 1000).error, JwtError::BadAlgorithm);
  const auto hs512 = base64url_encode(R"({"alg":"HS512"})") + token.substr(dot1);
  EXPECT_EQ(jwt_verify(hs512, "secret", 1000).error, JwtError::BadAlgorithm);
  for (const char* junk : {"", "a.b", "a.b.c.d", "!!!.???.***"})
    EXPECT_EQ(jwt_verify(junk, "secret", 1000).error, JwtError::Malformed) << junk;
}
