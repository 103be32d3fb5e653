#pragma once
// HS256 JSON Web Tokens: the only algorithm accepted; "none" and every other one are refused.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace turnaki {

std::string jwt_sign(const nlohmann::json& claims, std::string_view secret);

enum class JwtError { None, Malformed, BadAlgorithm, BadSignature, Expired };

struct JwtResult {
  JwtError error = JwtError::None;
  nlohmann::json claims;
};

// Checks structure, algorithm, signature and, when present, `exp` against `now_seconds`.
JwtResult jwt_verify(std::string_view token, std::string_view secret, std::int64_t now_seconds);

}  // namespace turnaki
