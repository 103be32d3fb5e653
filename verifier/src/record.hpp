// Draw records: the receipt of one draw, its input digest and its JSON text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hash.hpp"
#include "js_value.hpp"

namespace turnaki {

inline constexpr std::string_view kEngineName = "TurnakiEngine";
inline constexpr std::string_view kEngineVersion = "3.0.0";

class OutcomeTooLong : public std::length_error {
 public:
  OutcomeTooLong()
      : std::length_error(
            "the record's outcome holds more than 4,000,000 elements, more than "
            "any replay is checked for") {}
};

struct DrawRecord {
  std::string engine;
  std::string engineVersion;
  std::string domain;
  std::string inputDigest;
  std::string witness;
  std::string commitment;
  std::vector<std::string> outcome;
  std::string assurance;  // "receipt" or "committed"

  bool operator==(const DrawRecord&) const = default;
};

// Lowercase hex SHA-256 of the digest text: the domain, then "|{length}:{line}" per line.
std::string inputDigest(std::string_view domain, const std::vector<std::string>& lines);
Digest inputDigestBytes(std::string_view domain, const std::vector<std::string>& lines);

DrawRecord makeDrawRecord(std::string_view domain, const std::vector<std::string>& lines,
                          ByteView witness, std::vector<std::string> outcome,
                          std::string_view assurance = "receipt");

// A record whose outcome holds more elements than this is refused when read: no record the studio
// makes comes near it, and checking one costs time and memory in proportion to its length.
inline constexpr std::size_t kMaxOutcomeElements = 4'000'000;

// The record, or no value when the JSON value is not one. Throws OutcomeTooLong.
std::optional<DrawRecord> parseDrawRecord(const Json& value);

// Compact JSON with the keys in record order, as JSON.stringify writes it.
std::string recordJson(const DrawRecord& record);

}  // namespace turnaki
