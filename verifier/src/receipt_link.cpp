/*
 * Converts a row draw's receipt to and from a link fragment, and replays the draw to show which
 * recorded rows hold up. Decoding goes from base64url text to bytes to JSON to a ReceiptBundle,
 * with limits checked on the way; encoding writes the same JSON fields back. checkReceiptRows then
 * rebuilds the candidates from the bundle's inputs and has verifyDraw judge the record. Both steps
 * rest on one convention: a candidate's id is its position in the inputs, written in decimal.
 */
#include "receipt_link.hpp"

#include <cmath>

#include "json_reader.hpp"
#include "text.hpp"

namespace turnaki {

namespace {
constexpr std::string_view kPrefix = "#receipt=";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Accepts only the form std::to_string gives, so an element has one spelling: with 12 rows "7" is
// row 7, while "07", "+7" and "12" name none. At most nine digits are read, so the sum cannot
// overflow.
std::optional<std::size_t> rowIndex(const std::string& text, std::size_t rows) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (value >= rows) return std::nullopt;
  return value;
}

ReceiptBundle readBundle(const Json& json) {
  const auto fail = [] { return InputError("unreadable receipt"); };
  if (!json.is_object()) throw fail();
  const auto record = json.find("record");
  if (record == json.end()) throw fail();
  std::optional<DrawRecord> parsed = parseDrawRecord(*record);
  if (!parsed) throw fail();
  ReceiptBundle bundle;
  bundle.record = std::move(*parsed);
  const auto inputs = json.find("inputs");
  if (inputs == json.end() || !inputs->is_array() || inputs->size() > kMaxReceiptInputs) {
    throw fail();
  }
  // An element that is not a string is converted, not refused.
  for (const Json& input : *inputs) bundle.inputs.push_back(jsToString(input));
  const auto kind = json.find("kind");
  if (kind == json.end() || *kind != "sheet-rows") throw fail();
  const auto options = json.find("options");
  if (options == json.end() || !options->is_object()) throw fail();
  const auto count = options->find("winnerCount");
  if (count == options->end() || !count->is_number()) throw fail();
  const double winnerCount = jsonNumber(*count);
  // Written as a negated range so that NaN, which fails each comparison, is refused too.
  if (!(winnerCount >= 1 && winnerCount <= 999 && winnerCount == std::floor(winnerCount))) {
    throw fail();
  }
  bundle.winnerCount = winnerCount;
  if (bundle.record.outcome.size() > kMaxReceiptOutcome) throw fail();
  const auto repeats = options->find("allowRepeats");
  bundle.allowRepeats = repeats != options->end() && *repeats == true;
  return bundle;
}

}  // namespace

std::string base64UrlEncode(ByteView bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v =
        std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[v >> shift & 63]);
  }
  // One leftover byte gives two characters and two give three, without padding: the single byte
  // 0xFF becomes "_w" (63, then 48).
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    if (rest == 2) out.push_back(kAlphabet[v >> 6 & 63]);
  }
  return out;
}

// A length of 4n + 1 is refused because a lone last character carries six bits, too few for a
// byte.
std::optional<Bytes> base64UrlDecode(std::string_view text) {
  // Unpadded and strict about the alphabet; unused low bits of the last character are ignored.
  if (text.size() % 4 == 1) return std::nullopt;
  Bytes out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    const int v = base64Value(c);
    if (v < 0) return std::nullopt;
    // At most 12 bits are ever waiting here, so the mask drops only bits already written out and
    // keeps the shift from overflowing.
    acc = (acc << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return out;
}

DecodedLink decodeReceiptLink(std::string_view fragment) {
  DecodedLink result;
  if (fragment.substr(0, kPrefix.size()) != kPrefix) return result;
  // The prefix marks it as a receipt, so each early return below reports Unreadable, not
  // NotAReceipt.
  result.reading = LinkReading::Unreadable;
  const std::string_view encoded = fragment.substr(kPrefix.size());
  if (encoded.size() > kMaxReceiptTextLength) {
    result.tooLong = true;
    return result;
  }
  const std::optional<Bytes> bytes = base64UrlDecode(encoded);
  if (!bytes) return result;
  try {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The JSON parser would skip a byte-order mark; a link never carries one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return result;
    // The reading changes only after the bundle is complete; a throw leaves it Unreadable with a
    // default bundle.
    result.bundle = readBundle(readJson(text));
    result.reading = LinkReading::Readable;
  } catch (const std::exception&) {
    // unreadable, as any failure of reading a link is
  }
  return result;
}

// The field names and the kind must match what readBundle looks for. Its limits are not applied
// here: a winnerCount of 0 is written out, and decodeReceiptLink then finds the link unreadable.
std::string encodeReceiptLink(const ReceiptBundle& bundle) {
  std::string json = "{\"record\":" + recordJson(bundle.record) + ",\"inputs\":[";
  for (std::size_t i = 0; i < bundle.inputs.size(); ++i) {
    if (i > 0) json.push_back(',');
    appendJsonString(json, bundle.inputs[i]);
  }
  json.append("],\"options\":{\"winnerCount\":");
  appendJsNumber(json, bundle.winnerCount);
  json.append(bundle.allowRepeats ? ",\"allowRepeats\":true}" : ",\"allowRepeats\":false}");
  json.append(",\"kind\":\"sheet-rows\"}");
  return std::string(kPrefix) + base64UrlEncode(asBytes(utf8Encode(json)));
}

std::vector<DrawEntry> rowCandidates(const std::vector<std::string>& inputs) {
  std::vector<DrawEntry> entries;
  entries.reserve(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    entries.push_back(DrawEntry{std::to_string(i), inputs[i], std::nullopt, true});
  }
  return entries;
}

RowCheck checkReceiptRows(const ReceiptBundle& bundle) {
  ReplayInputs inputs;
  inputs.entries = rowCandidates(bundle.inputs);
  inputs.options = WinnerOptions{false, bundle.winnerCount, bundle.allowRepeats};
  RowCheck result{verifyDraw(bundle.record, inputs), {}};

  for (const std::string& element : bundle.record.outcome) {
    DrawnRow row{element, rowIndex(element, bundle.inputs.size()), {}, false};
    if (row.rowIndex) {
      const std::string& input = bundle.inputs[*row.rowIndex];
      if (const auto cells = splitLengthPrefixed(input)) {
        for (const std::string& cell : *cells) {
          if (!isBlank(cell)) row.cells.push_back(cell);
        }
      } else {
        // A row that does not split is shown whole as one cell, even when blank.
        row.cells.push_back(input);
      }
    }
    result.rows.push_back(std::move(row));
  }
  if (result.verdict.valid) return result;

  // Mark the rows that do not follow from the receipt; when that cannot be narrowed, all of them.
  bool narrowed = false;
  const std::optional<Bytes> witness = fromHex(bundle.record.witness);
  // A replay says something about single rows only if these inputs and options are the ones the
  // record was made from, hence the digest comparison first.
  if (witness && witness->size() == 32 &&
      inputDigest(kWinnersDomain, winnersLines(inputs.entries, inputs.options)) ==
          bundle.record.inputDigest) {
    try {
      const auto replayed = drawWinners(*witness, inputs.entries, inputs.options);
      for (std::size_t k = 0; k < result.rows.size(); ++k) {
        // Rows are compared by position, so order counts: a replay of 4, 0, 2 against a recorded
        // 4, 2, 0 marks the last two. Recorded rows beyond the replay's end are marked as well.
        const bool differs =
            k >= replayed.size() || inputs.entries[replayed[k]].id != result.rows[k].id;
        result.rows[k].mismatched = differs;
        narrowed = narrowed || differs;
      }
    } catch (const std::exception&) {
      narrowed = false;
    }
  }
  // Also reached when each recorded row matches the replay but the verdict is still invalid, as
  // when the record lists two rows of a three-row draw: no single row is to blame, so all are
  // marked.
  if (!narrowed) {
    for (DrawnRow& row : result.rows) row.mismatched = true;
  }
  return result;
}

}  // namespace turnaki
