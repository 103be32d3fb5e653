/*
 * Signs and checks three-part tokens, header.payload.signature, where the signature is an HMAC
 * over the first two parts as text. Checking goes in a fixed order of shape, algorithm, signature
 * and expiry, and the first failure returns its error with the claims left unset.
 */
#include "jwt.hpp"

#include "crypto.hpp"

namespace turnaki {

std::string jwt_sign(const nlohmann::json& claims, std::string_view secret) {
  const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  const std::string payload = base64url_encode(claims.dump());
  const std::string input = header + "." + payload;
  return input + "." + base64url_encode(hmac_sha256(secret, input));
}

JwtResult jwt_verify(std::string_view token, std::string_view secret, std::int64_t now_seconds) {
  JwtResult r;
  if (token.size() > 8192) {
    r.error = JwtError::Malformed;
    return r;
  }
  const auto d1 = token.find('.');
  // Without a first dot d2 becomes npos too, so the test below covers tokens with no dot or one; a
  // third dot is refused as well.
  const auto d2 = d1 == std::string_view::npos ? d1 : token.find('.', d1 + 1);
  if (d2 == std::string_view::npos || token.find('.', d2 + 1) != std::string_view::npos) {
    r.error = JwtError::Malformed;
    return r;
  }
  const auto header_text = base64url_decode(token.substr(0, d1));
  const auto payload_text = base64url_decode(token.substr(d1 + 1, d2 - d1 - 1));
  const auto signature = base64url_decode(token.substr(d2 + 1));
  if (!header_text || !payload_text || !signature) {
    r.error = JwtError::Malformed;
    return r;
  }
  // The false argument turns bad JSON into a discarded value instead of an exception, and
  // is_object() then rejects it.
  const auto header = nlohmann::json::parse(*header_text, nullptr, false);
  const auto payload = nlohmann::json::parse(*payload_text, nullptr, false);
  if (!header.is_object() || !payload.is_object()) {
    r.error = JwtError::Malformed;
    return r;
  }
  const auto alg = header.find("alg");
  if (alg == header.end() || !alg->is_string() || *alg != "HS256") {
    r.error = JwtError::BadAlgorithm;
    return r;
  }
  const auto expected = hmac_sha256(secret, token.substr(0, d2));
  if (!constant_time_equal(expected, *signature)) {
    r.error = JwtError::BadSignature;
    return r;
  }
  // A token with exp 100 is already expired at second 100. One without exp passes, and an exp that
  // is not a number counts as expired.
  if (const auto exp = payload.find("exp"); exp != payload.end()) {
    if (!exp->is_number() || exp->get<double>() <= static_cast<double>(now_seconds)) {
      r.error = JwtError::Expired;
      return r;
    }
  }
  r.claims = payload;
  return r;
}

}  // namespace turnaki
