// Receipt links (/verify#receipt=…): a row draw's record with the rows it was drawn from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record.hpp"
#include "verify.hpp"

namespace turnaki {

inline constexpr std::size_t kMaxReceiptTextLength = 4'000'000;
inline constexpr std::size_t kMaxReceiptInputs = 10'000;
inline constexpr std::size_t kMaxReceiptOutcome = 999;

struct ReceiptBundle {
  DrawRecord record;
  std::vector<std::string> inputs;  // one length-prefixed row per candidate, in pool order
  double winnerCount = 1;
  bool allowRepeats = false;
};

enum class LinkReading { NotAReceipt, Unreadable, Readable };

struct DecodedLink {
  LinkReading reading = LinkReading::NotAReceipt;
  ReceiptBundle bundle;  // meaningful when Readable
  bool tooLong = false;  // unreadable because the encoded text is beyond kMaxReceiptTextLength
};

std::string base64UrlEncode(ByteView bytes);
std::optional<Bytes> base64UrlDecode(std::string_view text);

// The fragment ("#receipt=…"); never throws.
DecodedLink decodeReceiptLink(std::string_view fragment);
std::string encodeReceiptLink(const ReceiptBundle& bundle);

// Candidate i has id "i" and the i-th input as its text.
std::vector<DrawEntry> rowCandidates(const std::vector<std::string>& inputs);

struct DrawnRow {
  std::string id;                       // the recorded element, a row index as text
  std::optional<std::size_t> rowIndex;  // its index when it names one of the inputs
  std::vector<std::string> cells;       // the row's non-blank cells
  bool mismatched = false;
};

struct RowCheck {
  RecordVerdict verdict;
  std::vector<DrawnRow> rows;  // in draw order
};

RowCheck checkReceiptRows(const ReceiptBundle& bundle);

}  // namespace turnaki
