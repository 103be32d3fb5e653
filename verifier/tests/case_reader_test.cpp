#include "case_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "json_reader.hpp"

namespace turnaki {
namespace {

constexpr const char* kRecord =
    R"({"engine":"TurnakiEngine","engineVersion":"3.0.0","domain":"turnaki/winners/v1",)"
    R"("inputDigest":"ab","witness":"cd","commitment":"ef","outcome":["a"],"assurance":"receipt"})";

std::string line(const std::string& inputs, const std::string& extra = "") {
  return std::string(R"({"record":)") + kRecord + R"(,"inputs":)" + inputs + extra + "}";
}

using Reading = std::variant<BatchCase, std::string>;

Reading general(const std::string& text) {
  try {
    return batchCaseFromJson(readJson(text));
  } catch (const InputError& e) {
    return std::string(e.what());
  }
}

// Reads into the same case each time, as --batch does, so nothing of an earlier line may linger.
Reading fast(CaseReader& reader, BatchCase& into, std::string text) {
  try {
    reader.batchCase(text, into);
    return into;
  } catch (const InputError& e) {
    return std::string(e.what());
  }
}

// Every text reads the same through simdjson as through the general reader: duplicate keys (the
// last one counts), String() of odd outcome elements, numbers in every form, loose types.
TEST(CaseReader, SimdjsonReadsAsTheGeneralReaderDoes) {
  std::vector<std::string> texts = {
      line(
          R"({"entries":[{"id":"a","text":"Ann","weight":2.5,"enabled":true},{"id":"b","text":"Bo 😀\u00e9\n\"\\","weight":1e-7},{"id":"c","text":"Cy","enabled":false}],"options":{"weighted":true,"winnerCount":2,"allowRepeats":false}})"),
      line(
          R"({"entries":[{"id":"a","text":"x","id":"b","weight":"3","enabled":0},{"id":1,"text":"n"},{"text":"no id"},"e",null,{"id":"c","text":"y","weight":null,"enabled":null},{"id":"d","text":"z","weight":12345678901234567890,"enabled":"false"}],"options":{"weighted":1,"allowRepeats":"true","winnerCount":"3"}})"),
      line(
          R"({"options":{"winnerCount":2.9,"weighted":true,"weighted":false},"options":{"winnerCount":-0,"allowRepeats":true}})"),
      line(
          R"({"names":["a",1,null,true,[1,[2,null,"x"]],{"k":1},1e21,1e-7,0.1,-5],"teamCount":3.5,"items":"no list","sampleSize":"2"})"),
      line(R"({"items":[[],[[]],[null],"x"],"sampleSize":0,"teamCount":null})"),
      line("null"),
      line("[1,2]"),
      line("{}", R"(,"commitment":null)"),
      line("{}", R"(,"commitment":"AB12")"),
      line("{}", R"(,"commitment":5)"),
      std::string(R"({"inputs":{},"record":)") + kRecord + R"(,"record":{"engine":"x"}})",
      std::string(R"({"record":)") + kRecord + "}",
      std::string(R"({"inputs":{}})"),
      "[1]",
      "not json",
      // invalid after the rewrite too: the same error, found without building a tree
      line(R"({"items":["\ud800"]})") + "x",
      line(R"({"items":[123456789012345678901234567890,]})"),
      "\xEF\xBB\xBF" + line(R"({"items":["\udc00")"),
      line(R"({"entries":[{"id":"a","text":"A"}]})", R"(,"extra":[1e400])"),
      // simdjson refuses these as they stand; rewritten, or with room for the depth, it reads
      // them as the general reader does
      line(R"({"entries":[{"id":"a\ud800","text":"lone \udc00"}]})"),
      line(R"({"items":[123456789012345678901234567890]})"),
      "\xEF\xBB\xBF" + line("{}"),
      line(R"({"items":[)" + std::string(1100, '[') + std::string(1100, ']') + "]}"),
  };
  for (const std::string outcome :
       {R"([["x",["y",null]],null,true,{"a":1},1e21,0.1,-0,18446744073709551615])",
        R"("not a list")"}) {
    std::string record = kRecord;
    record.replace(record.find(R"(["a"])"), 5, outcome);
    texts.push_back(R"({"record":)" + record + "}");
  }
  CaseReader reader;
  BatchCase into;
  for (const std::string& text : texts) {
    EXPECT_EQ(fast(reader, into, text), general(text)) << text.substr(0, 200);
  }
  // Only the invalid texts took the general path.
  EXPECT_EQ(reader.fallbacks(), 5u);
  for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
    EXPECT_EQ(fast(reader, into, *text), general(*text)) << text->substr(0, 200);
  }
}

// A plain line, as the studio writes them, is read in one pass; every number form reads as the
// general reader reads it, and forms it cannot read exactly go to the general paths.
TEST(CaseReader, PlainLinesReadInOnePass) {
  const std::vector<std::pair<std::string, bool>> weights = {
      {"2", true},
      {"0", true},
      {"-0", true},
      {"-0.0", true},
      {"0.1", true},
      {"1E+2", true},
      {"2.5e-3", true},
      {"4.9e-324", true},
      {"1.7976931348623157e308", true},
      {"9223372036854775807", true},
      {"9223372036854775808", true},
      {"9999999999999999999", true},
      {"-9223372036854775808", true},
      {"-9223372036854775809", false},
      {"18446744073709551615", false},
      {"1e309", false},
  };
  CaseReader reader;
  BatchCase into;
  std::size_t plain = 0;
  for (const auto& [weight, isPlain] : weights) {
    const std::string text = line(R"({"entries":[{"id":"a","text":"Ann é","weight":)" + weight +
                                      R"(,"enabled":false}],"options":{"weighted":true}})",
                                  R"(,"commitment":"AB12")");
    EXPECT_EQ(fast(reader, into, text), general(text)) << weight;
    if (isPlain) ++plain;
    EXPECT_EQ(reader.plainReads(), plain) << weight;
  }
  const Reading minusZero = fast(reader, into, line(R"({"teamCount":-0,"sampleSize":-0.0})"));
  EXPECT_FALSE(std::signbit(std::get<BatchCase>(minusZero).inputs->teamCount));
  EXPECT_TRUE(std::signbit(*std::get<BatchCase>(minusZero).inputs->sampleSize));
}

// Every one-byte change to a plain line (a byte dropped, or one of JSON's awkward bytes put in or
// over it) reads exactly as the general reader reads it, or fails with its error: the one-pass
// reader never takes a text the general reader refuses, nor reads one differently.
TEST(CaseReader, PlainReaderAgreesOnEveryOneByteChange) {
  const std::string base = line(
      R"({"entries":[{"id":"a","text":"Añn","weight":2.5,"enabled":true},{"id":"b","text":"B","weight":-10}],)"
      R"("options":{"weighted":true,"winnerCount":2,"allowRepeats":false},"names":["x"],"teamCount":2,"items":[],"sampleSize":1e2})",
      R"(,"commitment":null)");
  const std::string bytes = std::string("\"\\,:{}[] 0-.eE+tfnx\x01\x7f\xc3\xff", 24) + '\0';
  CaseReader reader;
  BatchCase into;
  ASSERT_EQ(fast(reader, into, base), general(base));
  ASSERT_EQ(reader.plainReads(), 1u);
  std::size_t changes = 0;
  for (std::size_t at = 0; at <= base.size(); ++at) {
    std::vector<std::string> texts;
    if (at < base.size()) texts.push_back(std::string(base).erase(at, 1));
    for (const char b : bytes) {
      texts.push_back(std::string(base).insert(at, 1, b));
      if (at < base.size()) texts.push_back(std::string(base).replace(at, 1, 1, b));
    }
    for (const std::string& text : texts) {
      ASSERT_EQ(fast(reader, into, text), general(text)) << at << ": " << text;
      ++changes;
    }
  }
  // Some changes keep the line plain (a digit changed, a space added), most do not.
  EXPECT_GT(reader.plainReads(), 100u);
  EXPECT_LT(reader.plainReads(), changes / 2);
}

TEST(CaseReader, RecordAndInputsFiles) {
  CaseReader reader;
  std::string record = kRecord;
  EXPECT_EQ(reader.record(record), recordFromJson(readJson(kRecord)));
  std::string notRecord = R"({"engine":"TurnakiEngine"})";
  EXPECT_THROW(reader.record(notRecord), InputError);
  std::string inputs = R"({"entries":[{"id":"a","text":"A","weight":3}],"teamCount":4})";
  EXPECT_EQ(reader.inputs(inputs), parseReplayInputs(readJson(inputs)));
  EXPECT_EQ(reader.inputs(inputs).entries.at(0).weight, 3);
  EXPECT_EQ(reader.fallbacks(), 0u);
}

}  // namespace
}  // namespace turnaki
