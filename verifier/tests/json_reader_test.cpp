#include "json_reader.hpp"

#include <gtest/gtest.h>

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
      "[1e400]",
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
