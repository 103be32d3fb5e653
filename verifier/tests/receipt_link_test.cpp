/*
 * Builds receipt links from real draws, then checks that they decode to the same bundle and that
 * altered ones are either refused or show which rows no longer match. rowDraw makes the bundle and
 * relink edits the JSON inside its encoded link, so a test can change one field and leave the rest
 * as encoded. The result goes through decodeReceiptLink and, where it is readable, on to
 * checkReceiptRows.
 */
#include "receipt_link.hpp"

#include <gtest/gtest.h>

#include "support.hpp"
#include "text.hpp"

namespace turnaki {
namespace {

// Makes a bundle whose record comes from drawing its own rows, so it verifies until something is
// edited. Each row has three cells: a name, an empty cell and seven times its index.
ReceiptBundle rowDraw(std::size_t rows, double winnerCount, bool repeats, std::uint8_t seed) {
  ReceiptBundle bundle;
  for (std::size_t i = 0; i < rows; ++i) {
    bundle.inputs.push_back(
        lengthPrefixedJoin({"Name " + std::to_string(i), "", std::to_string(i * 7)}));
  }
  bundle.winnerCount = winnerCount;
  bundle.allowRepeats = repeats;
  ReplayInputs inputs;
  inputs.entries = rowCandidates(bundle.inputs);
  // These must equal the bundle's count and repeats flag, because the check replays the draw from
  // the bundle alone; the draw is unweighted.
  inputs.options = WinnerOptions{false, winnerCount, repeats};
  bundle.record = test::recordFor(kWinnersDomain, inputs, test::witnessOf(seed));
  return bundle;
}

// Rewrites the link's JSON and encodes it again.
std::string relink(const ReceiptBundle& bundle, const std::function<void(Json&)>& edit) {
  const std::string fragment = encodeReceiptLink(bundle);
  // Skips the nine characters of #receipt=.
  const auto bytes = base64UrlDecode(std::string_view(fragment).substr(9));
  Json json = Json::parse(std::string(bytes->begin(), bytes->end()));
  edit(json);
  return "#receipt=" + base64UrlEncode(asBytes(json.dump()));
}

TEST(ReceiptLink, Base64Url) {
  // Lengths 0 to 6 cover each remainder modulo 3, and so each length of the final group.
  for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xFB\xFF"}) {
    const std::string encoded = base64UrlEncode(asBytes(text));
    EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(base64UrlDecode(encoded), Bytes(text.begin(), text.end()));
  }
  // The bits 111110 111111 1111 plus two zero bits give the values 62, 63 and 60, which are -, _
  // and 8; plain Base64 would use + and / for the first two.
  EXPECT_EQ(base64UrlEncode(asBytes("\xFB\xFF")), "-_8");
  // Three characters carry 18 bits, of which 16 make two bytes. The two left over are 01 here, and
  // they are dropped without being required to be zero.
  EXPECT_EQ(base64UrlDecode("Zm9"), (Bytes{'f', 'o'}));
  // A single character holds six bits, too few for a byte, and padding is refused even where it
  // would be correct.
  for (const std::string bad : {"Z", "Zm8+", "Zm 8", "Zm8=", "Zm8=A", "Z==="}) {
    EXPECT_EQ(base64UrlDecode(bad), std::nullopt) << bad;
  }
}

TEST(ReceiptLink, ThreeRowsFromTenAllMatch) {
  const ReceiptBundle bundle = rowDraw(10, 3, false, 1);
  const std::string fragment = encodeReceiptLink(bundle);
  EXPECT_EQ(fragment.substr(0, 21), "#receipt=eyJyZWNvcmQi");
  const DecodedLink decoded = decodeReceiptLink(fragment);
  ASSERT_EQ(decoded.reading, LinkReading::Readable);
  EXPECT_EQ(decoded.bundle.record, bundle.record);
  EXPECT_EQ(decoded.bundle.inputs, bundle.inputs);

  const RowCheck check = checkReceiptRows(decoded.bundle);
  EXPECT_TRUE(check.verdict.valid);
  ASSERT_EQ(check.rows.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const DrawnRow& row = check.rows[k];
    ASSERT_TRUE(row.rowIndex);
    EXPECT_EQ(std::to_string(*row.rowIndex), bundle.record.outcome[k]);
    // The empty middle cell is left out, so row 4 shows just Name 4 and 28.
    EXPECT_EQ(row.cells,
              (std::vector<std::string>{"Name " + row.id, std::to_string(*row.rowIndex * 7)}));
    EXPECT_FALSE(row.mismatched);
  }
}

TEST(ReceiptLink, ChangedCellMarksEveryRow) {
  const ReceiptBundle bundle = rowDraw(10, 3, false, 2);
  // The edit alters the input digest, which covers the whole list, so no drawn row can be vouched
  // for, whether or not row 4 was among them.
  const std::string link = relink(bundle, [](Json& j) { j["inputs"][4] = "6:Edited"; });
  const RowCheck check = checkReceiptRows(decodeReceiptLink(link).bundle);
  EXPECT_FALSE(check.verdict.valid);
  for (const DrawnRow& row : check.rows) EXPECT_TRUE(row.mismatched);
}

TEST(ReceiptLink, ChangedOutcomeMarksThatRow) {
  const ReceiptBundle bundle = rowDraw(10, 3, false, 3);
  std::string other = "0";
  while (other == bundle.record.outcome[1]) other[0]++;
  const std::string link = relink(bundle, [&](Json& j) { j["record"]["outcome"][1] = other; });
  const RowCheck check = checkReceiptRows(decodeReceiptLink(link).bundle);
  EXPECT_FALSE(check.verdict.valid);
  // Outcomes are compared place by place with the replay, so one forged id leaves its neighbours
  // unmarked.
  EXPECT_EQ((std::vector<bool>{check.rows[0].mismatched, check.rows[1].mismatched,
                               check.rows[2].mismatched}),
            (std::vector<bool>{false, true, false}));
}

TEST(ReceiptLink, UnreadableLinks) {
  const ReceiptBundle bundle = rowDraw(10, 3, false, 4);
  // Each edit breaks one field of an otherwise good link. The winner count must be a whole JSON
  // number of at least 1, so 0, 2.5 and the text "3" fail, and oversized counts and lists are
  // refused too.
  const std::vector<std::function<void(Json&)>> edits = {
      [](Json& j) { j["options"]["winnerCount"] = 0; },
      [](Json& j) { j["options"]["winnerCount"] = 1000; },
      [](Json& j) { j["options"]["winnerCount"] = 2.5; },
      [](Json& j) { j["options"]["winnerCount"] = "3"; },
      [](Json& j) { j["options"] = nullptr; },
      [](Json& j) { j["kind"] = "rows"; },
      [](Json& j) { j["record"]["outcome"] = Json(std::vector<std::string>(1000, "1")); },
      [](Json& j) { j["inputs"] = Json(std::vector<std::string>(10001, "x")); },
      [](Json& j) { j["inputs"] = "x"; },
      [](Json& j) { j["record"]["assurance"] = "none"; },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    EXPECT_EQ(decodeReceiptLink(relink(bundle, edits[i])).reading, LinkReading::Unreadable) << i;
  }
  // Repeats only when exactly true.
  const DecodedLink texty =
      decodeReceiptLink(relink(bundle, [](Json& j) { j["options"]["allowRepeats"] = "true"; }));
  ASSERT_EQ(texty.reading, LinkReading::Readable);
  EXPECT_FALSE(texty.bundle.allowRepeats);
  // A byte-order mark before the JSON is not read past.
  const std::string fragment = encodeReceiptLink(bundle);
  const auto bytes = base64UrlDecode(std::string_view(fragment).substr(9));
  const std::string withMark = "\xEF\xBB\xBF" + std::string(bytes->begin(), bytes->end());
  EXPECT_EQ(decodeReceiptLink("#receipt=" + base64UrlEncode(asBytes(withMark))).reading,
            LinkReading::Unreadable);

  for (const std::string& bad :
       std::vector<std::string>{"#receipt=", "#receipt=!!!!", "#receipt=eyJ", "#receipt=W10",
                                "#receipt=" + std::string(4'000'001, 'A')}) {
    EXPECT_EQ(decodeReceiptLink(bad).reading, LinkReading::Unreadable) << bad.substr(0, 20);
  }
  // A fragment without the receipt prefix is reported apart from a receipt that cannot be read.
  EXPECT_EQ(decodeReceiptLink("#share=abc").reading, LinkReading::NotAReceipt);
  EXPECT_EQ(decodeReceiptLink("").reading, LinkReading::NotAReceipt);
}

}  // namespace
}  // namespace turnaki
