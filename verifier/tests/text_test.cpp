/*
 * Checks that text held as UTF-8 in std::string is measured, trimmed, split and quoted as
 * JavaScript would treat its UTF-16 strings, and that numbers and JSON values turn into the same
 * text as there. Lone surrogates are held as three-byte sequences that strict UTF-8 forbids, so
 * they survive a trip through UTF-16; utf8Encode replaces them. Length prefixes count UTF-16
 * units, so joining and splitting rest on the same measure.
 */
#include "text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "js_value.hpp"

namespace turnaki {
namespace {

const std::string kLoneHigh = "\xED\xA0\x80";  // U+D800 on its own
const std::string kLoneLow = "\xED\xB0\x80";   // U+DC00 on its own
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(Text, Utf16LengthCountsCodeUnits) {
  EXPECT_EQ(utf16Length("Ann"), 3u);
  // Four bytes but two units, since characters above U+FFFF take a surrogate pair.
  EXPECT_EQ(utf16Length(kEmoji), 2u);
  EXPECT_EQ(utf16Length("\xC3\xA9"), 1u);
  EXPECT_EQ(utf16Length(kLoneHigh + "a"), 2u);
  EXPECT_EQ(utf16Length(""), 0u);
}

TEST(Text, Utf8EncodeWritesLoneSurrogatesAsReplacement) {
  EXPECT_EQ(utf8Encode("a" + kLoneHigh), "a\xEF\xBF\xBD");
  // A low surrogate followed by a high one does not form a pair, so each gets its own replacement
  // character.
  EXPECT_EQ(utf8Encode(kLoneLow + kLoneHigh), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8Encode(kEmoji), kEmoji);
  EXPECT_TRUE(hasLoneSurrogate("x" + kLoneLow));
  EXPECT_FALSE(hasLoneSurrogate(kEmoji + "\xED\x9F\xBF"));  // U+D7FF is an ordinary character
}

TEST(Text, Utf16RoundTripKeepsLoneSurrogates) {
  // The order is chosen to tempt a wrong pairing: the lone high half stands before the emoji's own
  // high half, and the lone low half follows its low half.
  const std::string text = "a" + kLoneHigh + kEmoji + kLoneLow;
  const std::u16string units = toUtf16(text);
  EXPECT_EQ(units, (std::u16string{u'a', 0xD800, 0xD83D, 0xDE00, 0xDC00}));
  EXPECT_EQ(fromUtf16(units), text);
  // A high and a low surrogate written next to each other form one character.
  EXPECT_EQ(fromUtf16(std::u16string{0xD83D, 0xDE00}), kEmoji);
}

TEST(Text, IsBlankUsesJavaScriptTrimWhiteSpace) {
  // After the ASCII white space come U+FEFF, U+00A0, U+3000, U+2028 and U+200A. The empty text
  // counts as blank as well.
  for (const std::string& blank :
       std::vector<std::string>{"", " \t\n\r\v\f", "\xEF\xBB\xBF", "\xC2\xA0", "\xE3\x80\x80",
                                "\xE2\x80\xA8", "\xE2\x80\x8A"}) {
    EXPECT_TRUE(isBlank(blank)) << blank;
  }
  // U+0085, U+180E and U+200B are not white space for trim().
  for (const std::string& text : std::vector<std::string>{"a", " a ", "\xC2\x85", "\xE1\xA0\x8E",
                                                          "\xE2\x80\x8B", kLoneHigh}) {
    EXPECT_FALSE(isBlank(text)) << text;
  }
}

TEST(Text, LengthPrefixedJoin) {
  EXPECT_EQ(lengthPrefixedJoin({"Ann", "Bo", ""}), "3:Ann|2:Bo|0:");
  EXPECT_EQ(lengthPrefixedJoin({kEmoji}), "2:" + kEmoji);
  // Separators inside an item need no escaping, because the length tells the reader where the item
  // ends.
  EXPECT_EQ(lengthPrefixedJoin({"a|b", "c:d"}), "3:a|b|3:c:d");
  EXPECT_EQ(lengthPrefixedJoin({}), "");
}

TEST(Text, SplitLengthPrefixed) {
  using Items = std::vector<std::string>;
  EXPECT_EQ(splitLengthPrefixed("3:Ann|2:Bo|0:"), (Items{"Ann", "Bo", ""}));
  EXPECT_EQ(splitLengthPrefixed("3:a|b|3:c:d"), (Items{"a|b", "c:d"}));
  // No digits before the colon means length 0, so the final part reads as an empty item.
  EXPECT_EQ(splitLengthPrefixed("2:" + kEmoji + "|:"), (Items{kEmoji, ""}));
  EXPECT_EQ(splitLengthPrefixed(""), Items{});
  // A length may cut a surrogate pair; each half stays a lone surrogate.
  EXPECT_EQ(splitLengthPrefixed("1:\xED\xA0\xBD|1:\xED\xB8\x80"),
            (Items{"\xED\xA0\xBD", "\xED\xB8\x80"}));
  // A text is refused as a whole: for too few units, a length that is not a number, a trailing
  // bar, text left over after an item, or a length of 1 that would cut a four-byte character.
  for (const std::string& bad : std::vector<std::string>{"3:An", "x:1", "3:Ann|", "2:Ann",
                                                         "-1:", "3:Ann 2:Bo", "1:" + kEmoji}) {
    EXPECT_EQ(splitLengthPrefixed(bad), std::nullopt) << bad;
  }
}

TEST(Text, JsonStringMatchesJsonStringify) {
  std::string out;
  appendJsonString(out, "a\"b\\c\n\t\x01\x7F" + kLoneHigh + kEmoji);
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\t\\u0001\x7F\\ud800" + kEmoji + "\"");
}

TEST(JsValue, NumbersInShortestRoundTripForm) {
  // Plain decimals run from 0.000001 to below 1e21, and exponents are used outside that range.
  // Negative zero loses its sign.
  const std::vector<std::pair<double, std::string>> cases = {
      {1, "1"},
      {25, "25"},
      {999, "999"},
      {0.5, "0.5"},
      {2.25, "2.25"},
      {1.0 / 3, "0.3333333333333333"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.2345e22, "1.2345e+22"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {0.0005, "0.0005"},
      {0, "0"},
      {-0.0, "0"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740991, "9007199254740991"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(jsNumberToString(value), text);
}

TEST(JsValue, StringConversionFollowsJavaScript) {
  // Inside an array null becomes empty text, while null by itself gives "null". Nested arrays are
  // joined with the same commas, so their brackets vanish.
  EXPECT_EQ(jsToString(Json::parse(R"([1,[2,null],"a",true])")), "1,2,,a,true");
  EXPECT_EQ(jsToString(Json::parse("{}")), "[object Object]");
  EXPECT_EQ(jsToString(Json::parse("null")), "null");
  EXPECT_EQ(jsToString(Json::parse("1e21")), "1e+21");
  EXPECT_EQ(jsToString(Json::parse("-0.0")), "0");
  // The integer is too large for a double to hold exactly, so it is rounded: 17 significant digits
  // remain, followed by zeros.
  EXPECT_EQ(jsToString(Json::parse("12345678901234567890")), "12345678901234567000");
}

}  // namespace
}  // namespace turnaki
