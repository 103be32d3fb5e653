/*
 * Builds the receipt of one draw, reads such a receipt back from JSON and writes it as JSON text.
 * The input digest hashes a single text assembled from the domain and its lines, so equal inputs
 * give equal digests. Reading checks shape, the two allowed assurance values and the outcome's
 * length; the hex fields are taken as plain strings and nothing is recomputed, so a parsed record
 * proves nothing until it is compared with a freshly made one.
 */
#include "record.hpp"

#include <charconv>

#include "text.hpp"

namespace turnaki {

std::string inputDigest(std::string_view domain, const std::vector<std::string>& lines) {
  return toHex(inputDigestBytes(domain, lines));
}

// The length prefixes keep line boundaries unambiguous: domain "d" with lines "ab" and "c" hashes
// "d|2:ab|1:c", while "a" and "bc" hash "d|1:a|2:bc".
Digest inputDigestBytes(std::string_view domain, const std::vector<std::string>& lines) {
  // One buffer per thread: a replay builds this text once per record.
  thread_local std::string text;
  text.clear();
  appendUtf8Encoded(text, domain);
  char digits[24];
  for (const std::string& line : lines) {
    text.push_back('|');
    // The length counts UTF-16 units, not the bytes appended after it: "é" is written as "|1:" and
    // two bytes.
    const auto res = std::to_chars(digits, digits + sizeof digits, utf16Length(line));
    text.append(digits, res.ptr);
    text.push_back(':');
    appendUtf8Encoded(text, line);
  }
  return sha256(text);
}

DrawRecord makeDrawRecord(std::string_view domain, const std::vector<std::string>& lines,
                          ByteView witness, std::vector<std::string> outcome,
                          std::string_view assurance) {
  return DrawRecord{std::string(kEngineName), std::string(kEngineVersion),
                    std::string(domain),      inputDigest(domain, lines),
                    toHex(witness),           toHex(sha256(witness)),
                    std::move(outcome),       std::string(assurance)};
}

std::optional<DrawRecord> parseDrawRecord(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  DrawRecord record;
  const auto text = [&](const char* key, std::string& out) {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return false;
    out = it->get_ref<const std::string&>();
    return true;
  };
  if (!text("engine", record.engine) || !text("engineVersion", record.engineVersion) ||
      !text("domain", record.domain) || !text("inputDigest", record.inputDigest) ||
      !text("witness", record.witness) || !text("commitment", record.commitment) ||
      !text("assurance", record.assurance)) {
    return std::nullopt;
  }
  if (record.assurance != "receipt" && record.assurance != "committed") return std::nullopt;
  const auto outcome = value.find("outcome");
  if (outcome == value.end() || !outcome->is_array()) return std::nullopt;
  // Tested before the reserve, so an oversized array costs no allocation here; exactly 4,000,000
  // elements still pass.
  if (outcome->size() > kMaxOutcomeElements) throw OutcomeTooLong();
  record.outcome.reserve(outcome->size());
  // Elements that are not strings are converted instead of making the record invalid.
  for (const Json& element : *outcome) record.outcome.push_back(jsToString(element));
  return record;
}

std::string recordJson(const DrawRecord& record) {
  std::string out = "{\"engine\":";
  appendJsonString(out, record.engine);
  out.append(",\"engineVersion\":");
  appendJsonString(out, record.engineVersion);
  out.append(",\"domain\":");
  appendJsonString(out, record.domain);
  out.append(",\"inputDigest\":");
  appendJsonString(out, record.inputDigest);
  out.append(",\"witness\":");
  appendJsonString(out, record.witness);
  out.append(",\"commitment\":");
  appendJsonString(out, record.commitment);
  out.append(",\"outcome\":[");
  for (std::size_t i = 0; i < record.outcome.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendJsonString(out, record.outcome[i]);
  }
  out.append("],\"assurance\":");
  appendJsonString(out, record.assurance);
  out.push_back('}');
  return out;
}

}  // namespace turnaki
