#include "json_reader.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace turnaki {
namespace {

TEST(JsonReader, KeepsLoneSurrogatesAsJsonParseDoes) {
  const Json v =
      readJson(R"({"a\udc00":["\ud800","x\udbff\udbffy","\ud83d\ude00","\ue000","\ue000\ud800"]})");
  ASSERT_TRUE(v.contains("a\xED\xB0\x80"));
  const Json& list = v["a\xED\xB0\x80"];
  EXPECT_EQ(list[0], "\xED\xA0\x80");
  EXPECT_EQ(list[1], "x\xED\xAF\xBF\xED\xAF\xBFy");
  EXPECT_EQ(list[2], "\xF0\x9F\x98\x80");
  EXPECT_EQ(list[3], "\xEE\x80\x80");
  EXPECT_EQ(list[4], "\xEE\x80\x80\xED\xA0\x80");
}

TEST(JsonReader, PrivateUseTextPassesUnchanged) {
  // The rewriting's own marker characters, raw and escaped, next to a lone surrogate.
  const Json v = readJson("[\"\xEE\x80\x80\xEE\xA0\x80\", \"\\ue000\\ue800\", \"\\ud800\"]");
  EXPECT_EQ(v[0], "\xEE\x80\x80\xEE\xA0\x80");
  EXPECT_EQ(v[1], "\xEE\x80\x80\xEE\xA0\x80");
  EXPECT_EQ(v[2], "\xED\xA0\x80");
}

TEST(JsonReader, LastDuplicateKeyWins) { EXPECT_EQ(readJson(R"({"a":1,"a":2})")["a"], 2); }

TEST(JsonReader, RefusesHostileText) {
  const std::vector<std::string> bad = {
      std::string(kMaxJsonDepth + 1, '['),
      std::string(100000, '['),
      "\"\xFF\"",
      "\"\xED\xA0\x80\"",  // a raw surrogate is not UTF-8
      "[1,]",
      "{\"a\":\"\\u12\"}",
      "",
      "\"unterminated",
      std::string("{}\0{", 4),
  };
  for (const std::string& text : bad)
    EXPECT_THROW(readJson(text), InputError) << text.substr(0, 20);
  // Deep but bounded nesting reads, and turns into text, without recursion.
  const std::size_t depth = 200000;
  const Json deep = readJson(std::string(depth, '[') + "\"\\ud800\"" + std::string(depth, ']'));
  EXPECT_EQ(jsToString(deep), "\xED\xA0\x80");
}

// JSON.parse reads a number beyond the double range as an infinity and one below it as zero; the
// string the rewrite stands in for an infinity stays a string when it was one to begin with.
TEST(JsonReader, NumbersBeyondTheDoubleRangeReadAsJsonParseDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const Json v =
      readJson("[1e400,-1E+400,1e-400,1" + std::string(309, '0') + ",-1" + std::string(60000, '0') +
               ",1" + std::string(308, '0') + R"(,1.7976931348623157e308,{"k":2e999},""])");
  EXPECT_EQ(v[0].get<double>(), inf);
  EXPECT_EQ(v[1].get<double>(), -inf);
  EXPECT_EQ(v[2].get<double>(), 0.0);
  EXPECT_EQ(v[3].get<double>(), inf);
  EXPECT_EQ(v[4].get<double>(), -inf);
  EXPECT_EQ(v[5].get<double>(), 1e308);
  EXPECT_EQ(v[6].get<double>(), 1.7976931348623157e308);
  EXPECT_EQ(v[7]["k"].get<double>(), inf);
  EXPECT_EQ(v[8], "\xEE\x80\x80\xEE\x80\x81");
  EXPECT_THROW(readJson("[1e400,]"), InputError);
  EXPECT_EQ(readJsonChecked("[1e400]")[0].get<double>(), inf);
}

TEST(JsonReader, InputSizeLimit) {
  std::istringstream small("{}");
  EXPECT_EQ(readInput("-", small), "{}");
  std::istringstream huge(std::string(kMaxInputBytes + 1, ' '));
  EXPECT_THROW(readInput("-", huge), InputError);
  std::istringstream unused;
  EXPECT_THROW(readInput("/nonexistent/record.json", unused), InputError);
  EXPECT_THROW(readInput("/", unused), InputError);
}

}  // namespace
}  // namespace turnaki
