// The engine vectors shared with the front end's tests (testdata/engine, see its README).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

#include "draws.hpp"
#include "json_reader.hpp"
#include "receipt_link.hpp"
#include "record.hpp"
#include "stream.hpp"
#include "text.hpp"
#include "verify.hpp"

namespace turnaki {
namespace {

Json load(const std::string& name) {
  // The stream passed along is empty, so a vector can only come from the named file and not from
  // standard input.
  std::istringstream none;
  return readJson(readInput(std::string(TURNAKI_TESTDATA_DIR) + "/engine/" + name, none));
}

// Numbers that JSON cannot carry are written as texts.
double num(const Json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (s == "-0") return -0.0;
    // Records a failure and returns a number, so the remaining cases still run while the test as a
    // whole fails.
    ADD_FAILURE() << "not a number text: " << s;
    return 0;
  }
  return jsonNumber(v);
}

// The text must be well-formed hex, because the optional is dereferenced unchecked. Texts that
// should be refused are passed to fromHex directly in the Hash test.
Bytes hex(const Json& v) { return *fromHex(v.get<std::string>()); }

std::vector<std::string> strings(const Json& v) { return v.get<std::vector<std::string>>(); }

// Labels a failure with the case's name or, when it has none, with the first 80 characters of its
// JSON.
std::string name(const Json& c) { return c.value("name", c.dump().substr(0, 80)); }

// Parses the written verdict back, so the comparison covers the JSON writer too but does not
// depend on spacing.
Json verdictValue(const RecordVerdict& v) { return readJson(verdictJson(v)); }

TEST(EngineVectors, Hash) {
  const Json f = load("hash.json");
  for (const Json& c : f["sha256"]) {
    EXPECT_EQ(toHex(sha256(hex(c["inputHex"]))), c["digest"]) << name(c);
  }
  for (const Json& c : f["hmacSha256"]) {
    EXPECT_EQ(toHex(hmacSha256(hex(c["keyHex"]), hex(c["messageHex"]))), c["mac"]) << name(c);
  }
  for (const Json& c : f["fromHex"]) {
    const auto bytes = fromHex(c["text"].get<std::string>());
    // Null marks a text that must be refused. That differs from an empty byte string, which is a
    // valid result.
    if (c["bytes"].is_null()) {
      EXPECT_EQ(bytes, std::nullopt) << c["text"];
    } else {
      EXPECT_EQ(bytes, hex(c["bytes"])) << c["text"];
    }
  }
  for (const Json& c : f["utf8Encode"]) {
    EXPECT_EQ(toHex(asBytes(utf8Encode(c["text"].get<std::string>()))), c["bytes"]) << name(c);
  }
  for (const Json& c : f["constantTimeEqual"]) {
    EXPECT_EQ(constantTimeEqual(hex(c["a"]), hex(c["b"])), c["equal"]) << c.dump();
  }
}

TEST(EngineVectors, NumberText) {
  for (const Json& c : load("numbers.json")["numberText"]) {
    // The double is given by its bit pattern in hex, so the test does not depend on how a decimal
    // is parsed. The bits 3ff0000000000000 are the number 1.
    const double value =
        std::bit_cast<double>(std::stoull(c["bits"].get<std::string>(), nullptr, 16));
    EXPECT_EQ(jsNumberToString(value), c["text"]) << c["bits"];
  }
}

TEST(EngineVectors, LengthPrefixedText) {
  const Json f = load("join.json");
  for (const Json& c : f["join"]) EXPECT_EQ(lengthPrefixedJoin(strings(c["items"])), c["text"]);
  for (const Json& c : f["split"]) {
    const auto items = splitLengthPrefixed(c["text"].get<std::string>());
    if (c["items"].is_null()) {
      EXPECT_EQ(items, std::nullopt) << c["text"];
    } else {
      EXPECT_EQ(items, strings(c["items"])) << c["text"];
    }
  }
}

TEST(EngineVectors, WeightsAndParameters) {
  const Json f = load("weights.json");
  for (const Json& c : f["scaledWeight"]) {
    // An absent or null weight stays an empty optional, which is not the same input as a weight of
    // 0.
    std::optional<double> weight;
    if (c.contains("weight") && !c["weight"].is_null()) weight = num(c["weight"]);
    EXPECT_EQ(scaledWeight(DrawEntry{"x", "x", weight, true}, c["weighted"]), num(c["scaled"]))
        << c.dump();
  }
  // Gives the case's value, or the caller's default when it is absent or null. Winner and team
  // counts both use 1 as that default.
  const auto given = [](const Json& c, double absent) {
    return c.contains("value") && !c["value"].is_null() ? num(c["value"]) : absent;
  };
  for (const Json& c : f["winnerCount"]) {
    EXPECT_EQ(normaliseWinnerCount(given(c, 1)), num(c["result"])) << c.dump();
  }
  for (const Json& c : f["teamCount"]) {
    EXPECT_EQ(normaliseTeamCount(given(c, 1), c["names"]), num(c["result"])) << c.dump();
  }
  for (const Json& c : f["sampleSize"]) {
    // Here absent and null differ, as in JavaScript's number conversion: no value at all becomes
    // NaN, while null becomes 0.
    const double absent = c.contains("value") ? 0 : std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(normaliseSampleSize(given(c, absent)), num(c["result"])) << c.dump();
  }
  for (const Json& c : f["blank"]) {
    EXPECT_EQ(isBlank(c["text"].get<std::string>()), c["blank"]) << c.dump();
  }
}

TEST(EngineVectors, Stream) {
  const Json f = load("stream.json");
  for (const Json& c : f["streams"]) {
    DrawStream stream(hex(c["witness"]), c["domain"].get<std::string>());
    Bytes bytes;
    // 96 bytes are three blocks of 32, so the stream has to move on to a new block twice.
    for (int i = 0; i < 96; ++i) bytes.push_back(stream.nextByte());
    EXPECT_EQ(toHex(bytes), c["first96Bytes"]) << c["domain"];
  }
  for (const Json& c : f["limits"]) {
    EXPECT_EQ(DrawStream::acceptLimit(c["bound"]), c["limit"].get<std::uint64_t>()) << c["bound"];
  }
  for (const Json& script : f["scripts"]) {
    // One stream serves all operations of a script, so each starts where the one before it
    // stopped. Reading too much or too little in one step also disturbs the values after it.
    DrawStream stream(hex(script["witness"]), script["domain"].get<std::string>());
    std::size_t consumed = 0;
    for (const Json& op : script["ops"]) {
      const std::string kind = op["op"];
      const std::string where = name(script) + ": " + op.dump().substr(0, 120);
      // The try covers a single operation. After an expected error the script goes on with the
      // same stream, and the consumption check below still runs.
      try {
        // Stays null if the operation's name matches none of the branches, which then shows up in
        // the comparison with the expected result.
        Json result;
        if (kind == "nextByte") result = stream.nextByte();
        if (kind == "nextUint32") result = stream.nextUint32();
        if (kind == "nextUint53") result = stream.nextUint53();
        if (kind == "nextFloat") result = stream.nextFloat();
        if (kind == "nextBelow") result = stream.nextBelow(num(op["bound"]));
        if (kind == "shuffle") {
          std::vector<std::string> items = strings(op["items"]);
          stream.shuffleInPlace(items);
          result = items;
        }
        if (kind == "pickWeightedIndex") {
          std::vector<double> weights;
          for (const Json& w : op["weights"]) weights.push_back(num(w));
          result = stream.pickWeightedIndex(weights);
        }
        // An operation that should have thrown lists no result, so returning normally is caught
        // here. The assertion ends the whole test, not just this script.
        ASSERT_TRUE(op.contains("result")) << where;
        // Numbers are compared as doubles, so an integer and a floating-point JSON value of equal
        // size match. A shuffle gives an array, which is compared whole and in order.
        if (result.is_number()) {
          EXPECT_EQ(jsonNumber(result), num(op["result"])) << where;
        } else {
          EXPECT_EQ(result, op["result"]) << where;
        }
      } catch (const DrawError& e) {
        // If the vector lists no error, the fallback text cannot match the message, so an
        // unexpected throw is reported with its text.
        EXPECT_EQ(op.value("error", std::string("(no error)")), e.what()) << where;
      }
      // All blocks but the latest are used up, and offset counts the bytes read from that one.
      // After 40 bytes the counter is 2 and the offset 8: (2 - 1) * 32 + 8 = 40. A counter of 0 is
      // handled apart because no block exists yet.
      consumed = stream.counter() == 0 ? 0 : (stream.counter() - 1) * 32 + stream.offset();
      EXPECT_EQ(consumed, op["consumed"].get<std::size_t>()) << where;
    }
  }
}

TEST(EngineVectors, CanonicalLinesAndDigests) {
  for (const Json& c : load("canonical.json")["cases"]) {
    const ReplayInputs inputs = parseReplayInputs(c["inputs"]);
    const std::string domain = c["domain"];
    const auto lines = canonicalLines(domain, inputs);
    // The optional is dereferenced below, so an unknown domain has to stop the test here.
    ASSERT_TRUE(lines) << name(c);
    EXPECT_EQ(*lines, strings(c["lines"])) << name(c);
    // Hashes the vector's own text first. If this passes and the next check fails, the fault lies
    // in how inputDigest builds its text from the domain and lines, not in the hash.
    EXPECT_EQ(toHex(sha256(utf8Encode(c["digestText"].get<std::string>()))), c["inputDigest"]);
    EXPECT_EQ(inputDigest(domain, *lines), c["inputDigest"]) << name(c);
  }
}

TEST(EngineVectors, Draws) {
  for (const Json& c : load("draws.json")["cases"]) {
    try {
      // The outcome is worked out afresh from domain, witness and inputs. Parsing the inputs
      // happens inside the try too, so a DrawError from there would be compared in the same way.
      const auto outcome = replayOutcome(c["domain"].get<std::string>(), hex(c["witness"]),
                                         parseReplayInputs(c["inputs"]));
      EXPECT_EQ(outcome, strings(c.value("outcome", Json::array()))) << name(c);
    } catch (const DrawError& e) {
      EXPECT_EQ(c.value("error", std::string("(no error)")), e.what()) << name(c);
    }
  }
}

TEST(EngineVectors, Records) {
  for (const Json& c : load("records.json")["cases"]) {
    const std::string domain = c["record"]["domain"];
    const ReplayInputs inputs = parseReplayInputs(c["inputs"]);
    const Bytes witness = hex(c["witness"]);
    // Only the domain, witness, inputs and assurance are taken from the vector. The other fields
    // are computed, so the comparison with the stored record tests them.
    const DrawRecord record = makeDrawRecord(domain, *canonicalLines(domain, inputs), witness,
                                             replayOutcome(domain, witness, inputs),
                                             c["record"]["assurance"].get<std::string>());
    EXPECT_EQ(record, parseDrawRecord(c["record"])) << name(c);
    // Compares exact text, so the order of the keys and the spacing count here, unlike in the
    // check on the parsed record.
    EXPECT_EQ(recordJson(record), c["json"]) << name(c);
  }
}

TEST(EngineVectors, Parsing) {
  const Json f = load("parse.json");
  for (const Json& c : f["parseDrawRecord"]) {
    const auto record = parseDrawRecord(c["value"]);
    // A null record means that the value must be refused as a whole, not read in part.
    if (c["record"].is_null()) {
      EXPECT_EQ(record, std::nullopt) << name(c);
    } else {
      ASSERT_TRUE(record) << name(c);
      EXPECT_EQ(readJson(recordJson(*record)), c["record"]) << name(c);
    }
  }
  // Reading the expected form again must give the same inputs: nothing is added or dropped.
  for (const Json& c : f["parseReplayInputs"]) {
    const ReplayInputs got = parseReplayInputs(c["value"]);
    const ReplayInputs want = parseReplayInputs(c["inputs"]);
    // Must come before the loop, which uses positions in got to index want.
    ASSERT_EQ(got.entries.size(), want.entries.size()) << name(c);
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
      const DrawEntry &a = got.entries[i], &b = want.entries[i];
      // Weights are compared as optionals, so an entry without a weight does not equal one whose
      // weight is 1 or 0.
      EXPECT_TRUE(a.id == b.id && a.text == b.text && a.weight == b.weight &&
                  a.enabled == b.enabled)
          << name(c) << " entry " << i;
    }
    EXPECT_EQ(got.options.weighted, want.options.weighted) << name(c);
    EXPECT_EQ(got.options.allowRepeats, want.options.allowRepeats) << name(c);
    EXPECT_EQ(got.options.winnerCount, want.options.winnerCount) << name(c);
    EXPECT_EQ(got.names, want.names) << name(c);
    EXPECT_EQ(got.teamCount, want.teamCount) << name(c);
    EXPECT_EQ(got.items, want.items) << name(c);
    EXPECT_EQ(got.sampleSize, want.sampleSize) << name(c);
  }
}

TEST(EngineVectors, Verdicts) {
  for (const Json& c : load("verify.json")["cases"]) {
    const auto record = parseDrawRecord(c["record"]);
    // Records that should fail verification must still parse, so that the verdict comes from the
    // checks and not from the reader.
    ASSERT_TRUE(record) << name(c);
    RecordVerdict verdict;
    // Integrity mode looks at the record alone. Otherwise the draw is verified against the inputs
    // and, when the case has one, a commitment.
    if (c["mode"] == "integrity") {
      verdict = checkRecordIntegrity(*record);
    } else {
      std::optional<std::string> commitment;
      // Absent and null both leave the optional empty, so verifyDraw is told that there is no
      // commitment rather than given an empty text.
      if (c.contains("commitment") && !c["commitment"].is_null()) commitment = c["commitment"];
      verdict =
          verifyDraw(*record, parseReplayInputs(c.value("inputs", Json::object())), commitment);
    }
    EXPECT_EQ(verdictValue(verdict), c["verdict"]) << name(c);
  }
}

// Rebuilds the JSON form that the vectors use for a decoded bundle. The kind is a constant here
// and is not read from the bundle, so comparing it tests nothing about decoding.
Json bundleValue(const ReceiptBundle& b) {
  Json v = Json::object();
  v["record"] = readJson(recordJson(b.record));
  v["inputs"] = b.inputs;
  v["options"] = {{"winnerCount", b.winnerCount}, {"allowRepeats", b.allowRepeats}};
  v["kind"] = "sheet-rows";
  return v;
}

// A fragment is either written out or described by a prefix and a repeated part, which keeps long
// ones short in the vectors. Prefix "a", repeat "b" and times 3 give "abbb".
std::string fragmentOf(const Json& f) {
  if (f.is_string()) return f;
  std::string out = f["prefix"];
  for (int i = 0; i < f["times"].get<int>(); ++i) out += f["repeat"].get<std::string>();
  return out;
}

TEST(EngineVectors, ReceiptLinks) {
  const Json f = load("receipt-links.json");
  for (const Json& c : f["encode"]) {
    const Json& b = c["bundle"];
    // The fields are filled by position, so this list must follow the order in which ReceiptBundle
    // declares them. The record must parse, as its optional is dereferenced at once.
    ReceiptBundle bundle{*parseDrawRecord(b["record"]), strings(b["inputs"]),
                         b["options"]["winnerCount"], b["options"]["allowRepeats"]};
    EXPECT_EQ(encodeReceiptLink(bundle), c["fragment"]);
  }
  for (const Json& c : f["decode"]) {
    const DecodedLink link = decodeReceiptLink(fragmentOf(c["fragment"]));
    // The result is "absent" for a fragment that is no receipt link, "unreadable" for one that
    // cannot be decoded, or else the expected bundle. The bundle is looked at only in the last
    // case.
    if (c["result"] == "absent") {
      EXPECT_EQ(link.reading, LinkReading::NotAReceipt) << name(c);
    } else if (c["result"] == "unreadable") {
      EXPECT_EQ(link.reading, LinkReading::Unreadable) << name(c);
    } else {
      ASSERT_EQ(link.reading, LinkReading::Readable) << name(c);
      Json expected = c["result"];
      // The expected count may be written as a text such as "Infinity". Turning it into a number
      // gives both sides the same form.
      expected["options"]["winnerCount"] = num(expected["options"]["winnerCount"]);
      Json got = bundleValue(link.bundle);
      got["options"]["winnerCount"] = link.bundle.winnerCount;
      EXPECT_EQ(got, expected) << name(c);
    }
  }
  for (const Json& c : f["rows"]) {
    const DecodedLink link = decodeReceiptLink(c["fragment"].get<std::string>());
    // Stops before the row check when the link does not decode, since the bundle would then hold
    // nothing to check.
    ASSERT_EQ(link.reading, LinkReading::Readable) << name(c);
    const RowCheck check = checkReceiptRows(link.bundle);
    EXPECT_EQ(verdictValue(check.verdict), c["verdict"]) << name(c);
    Json rows = Json::array();
    for (std::size_t k = 0; k < check.rows.size(); ++k) {
      const DrawnRow& row = check.rows[k];
      // The position is the row's place in the result, counted from 0, and not a field of the row.
      // A row without an index is written as null, which keeps it apart from row 0.
      rows.push_back({{"position", k},
                      {"id", row.id},
                      {"rowIndex", row.rowIndex ? Json(*row.rowIndex) : Json(nullptr)},
                      {"cells", row.cells},
                      {"mismatched", row.mismatched}});
    }
    // Compares the whole array at once, so an extra row, a lost one or a different order fails as
    // well.
    EXPECT_EQ(rows, c["rows"]) << name(c);
  }
}

}  // namespace
}  // namespace turnaki
