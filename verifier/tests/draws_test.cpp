/*
 * Tests the draws from three sides: canonical texts and digests worked out by hand, properties of
 * the results such as sizes and distinct members, and agreement with a second, slower winners
 * draw. Fixed witnesses make draws repeatable, so two calls with one witness can be compared
 * directly. plainWinners is the second draw: it takes picks from the same DrawStream and returns a
 * DrawError as text, so failures can be matched as well as results.
 */
#include "draws.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <variant>

#include "record.hpp"
#include "stream.hpp"
#include "support.hpp"
#include "text.hpp"

namespace turnaki {
namespace {

using test::witnessOf;

// Bo is disabled and has no weight; the trailing space in his text must survive into the canonical
// line, where it counts towards the length 3.
const std::vector<DrawEntry> kAnnBo = {{"a1", "Ann", 2, true}, {"b2", "Bo ", std::nullopt, false}};

TEST(Draws, WorkedExampleCanonicalLinesAndDigest) {
  const WinnerOptions options{true, 1, false};
  const std::vector<std::string> lines = winnersLines(kAnnBo, options);
  EXPECT_EQ(lines, (std::vector<std::string>{"2:a1|3:Ann|1:2|4:true", "2:b2|3:Bo |1:1|5:false",
                                             "weighted=true", "count=1", "repeats=false"}));
  // Each line gets its own length in front before joining: 2:a1|3:Ann|1:2|4:true has 21
  // characters, so it enters as 21:. The bars inside a line therefore cannot be mistaken for those
  // between lines.
  const std::string d =
      "turnaki/winners/v1|21:2:a1|3:Ann|1:2|4:true|22:2:b2|3:Bo |1:1|5:false|13:weighted=true|7:"
      "count=1|13:repeats=false";
  EXPECT_EQ(inputDigest(kWinnersDomain, lines), toHex(sha256(d)));
  EXPECT_EQ(inputDigest("turnaki/shuffle/v1", {}),
            toHex(sha256(std::string_view("turnaki/shuffle/v1"))));
  // Only Ann is eligible, so index 0 must win whatever the witness.
  for (std::uint8_t seed = 0; seed < 5; ++seed) {
    EXPECT_EQ(drawWinners(witnessOf(seed), kAnnBo, options), std::vector<std::size_t>{0});
  }
}

TEST(Draws, DigestMeasuresCodeUnitsAndEncodesLoneSurrogates) {
  // A lone surrogate in its three-byte form. It counts as one UTF-16 code unit but is hashed as
  // U+FFFD, while the four-byte emoji counts as two units and is hashed unchanged.
  const std::string lone = "\xED\xA0\x80";
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(inputDigest("d", {emoji, lone}),
            toHex(sha256(std::string_view("d|2:" + emoji + "|1:\xEF\xBF\xBD"))));
}

TEST(Draws, ScaledWeight) {
  // The scale is thousandths, rounded and never below 1: 0.0015 gives 1.5 and so 2, while 0.0004
  // gives 0.4, rounds to 0 and is raised to 1. A missing weight counts as 1, hence 1000, but an
  // infinite one falls to the minimum.
  const std::vector<std::pair<std::optional<double>, double>> weighted = {
      {std::nullopt, 1000}, {0.0005, 1},   {2.5, 2500}, {0.00149, 1}, {0.0004, 1}, {-3, 1}, {0, 1},
      {INFINITY, 1},        {999, 999000}, {0.0015, 2},
  };
  for (const auto& [weight, scaled] : weighted) {
    EXPECT_EQ(scaledWeight(DrawEntry{"x", "x", weight, true}, true), scaled);
    EXPECT_EQ(scaledWeight(DrawEntry{"x", "x", weight, true}, false), 1);
  }
}

TEST(Draws, ParameterNormalisation) {
  EXPECT_EQ(normaliseWinnerCount(2.9), 2);
  EXPECT_EQ(normaliseWinnerCount(0), 1);
  EXPECT_EQ(normaliseWinnerCount(-4), 1);
  EXPECT_EQ(normaliseWinnerCount(NAN), 1);
  // The team count is held between 1 and the number of names, and the lower bound wins when there
  // are no names.
  EXPECT_EQ(normaliseTeamCount(3, 5), 3);
  EXPECT_EQ(normaliseTeamCount(10, 4), 4);
  EXPECT_EQ(normaliseTeamCount(0, 4), 1);
  EXPECT_EQ(normaliseTeamCount(2, 0), 1);
  EXPECT_EQ(normaliseSampleSize(NAN), 0);
  EXPECT_EQ(normaliseSampleSize(-2), 0);
  EXPECT_EQ(normaliseSampleSize(2.7), 2);
  // The canonical lines carry the normalised parameters, so a count of 2.9 is written as 2 and
  // seven teams for two names as 2.
  EXPECT_EQ(winnersLines({}, WinnerOptions{false, 2.9, true}),
            (std::vector<std::string>{"weighted=false", "count=2", "repeats=true"}));
  EXPECT_EQ(sampleLines({"x"}, 0), (std::vector<std::string>{"x", "size=0"}));
  EXPECT_EQ(teamsLines({"a", "b"}, 7), (std::vector<std::string>{"a", "b", "teams=2"}));
}

// The winners draw as plainly written: every pick walks the pool's weights, and a drawn entry is
// erased so the entries behind it move up.
std::variant<std::vector<std::size_t>, std::string> plainWinners(
    ByteView witness, const std::vector<DrawEntry>& entries, const WinnerOptions& options) {
  // Holds indices into entries in list order, so what is returned refers to the full list and not
  // to the eligible part.
  std::vector<std::size_t> pool;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (isEligible(entries[i])) pool.push_back(i);
  }
  std::vector<std::size_t> winners;
  if (pool.empty()) return winners;
  const double count = normaliseWinnerCount(options.winnerCount);
  try {
    DrawStream stream(witness, kWinnersDomain);
    // Rebuilt for each pick because the pool may have shrunk; the weight at position k always
    // belongs to pool[k].
    const auto weightsOf = [&] {
      std::vector<double> w;
      for (const std::size_t i : pool) w.push_back(scaledWeight(entries[i], options.weighted));
      return w;
    };
    if (options.allowRepeats) {
      for (double k = 0; k < count; ++k)
        winners.push_back(pool[stream.pickWeightedIndex(weightsOf())]);
      return winners;
    }
    // Without repeats the pool can run out, so the target is capped at its size and no pick is
    // made from an empty pool.
    const double wanted = std::min(count, double(pool.size()));
    while (double(winners.size()) < wanted) {
      const std::size_t k = stream.pickWeightedIndex(weightsOf());
      winners.push_back(pool[k]);
      // Erasing keeps the order of the rest: with pool {0, 2, 5} and k = 1, entry 2 wins and {0,
      // 5} remains. Moving the last entry into the gap would make later picks land on other
      // entries.
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
  } catch (const DrawError& e) {
    return std::string(e.what());
  }
  return winners;
}

TEST(Draws, InputDigestWrittenInPlaceMatchesTheCanonicalLines) {
  // Texts beyond the hash's write chunk, emoji, lone surrogates (WTF-8), every kind of weight,
  // and enough entries to fill several chunks.
  const std::string lone =
      "a\xED\xA0\x80"
      "b";
  std::vector<DrawEntry> entries = {{"big", std::string(20000, 'x'), 2.5, true},
                                    {"\xF0\x9F\x8E\x89", "party \xF0\x9F\x8E\x89", 1e21, false},
                                    {lone, lone + lone, std::nullopt, true},
                                    {"", "", 0.0004, true},
                                    {"\xED\x9F\xBF", "\xC3\xA9t\xC3\xA9", -3, true}};
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    entries.push_back(
        {std::string("e").append(n), std::string("Entry ").append(n), i * 0.5, i % 3 != 0});
  }
  for (const WinnerOptions options :
       {WinnerOptions{true, 2.9, false}, WinnerOptions{false, 1e300, true}}) {
    // Prefixes cover the empty list, a single entry whose text alone is 20000 bytes, the lone
    // surrogate case and the full list.
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{3}, entries.size()}) {
      const std::vector<DrawEntry> list(entries.begin(), entries.begin() + static_cast<long>(n));
      const Digest expected = inputDigestBytes(kWinnersDomain, winnersLines(list, options));
      EXPECT_EQ(winnersInputDigest(list, options), expected) << n;
      // With a witness's hashing run beside the digest's blocks.
      const Digest witness{7, 7, 7};
      WitnessHashing beside(witness, kWinnersDomain);
      EXPECT_EQ(winnersInputDigest(list, options, &beside), expected) << n;
      EXPECT_EQ(beside.witnessHash(), sha256(witness)) << n;
    }
  }
}

TEST(Draws, WinnersAgreeWithThePlainWalkOverAShrinkingPool) {
  std::mt19937 random(19);
  // Needs n of at least 1, since n - 1 would wrap for 0; the call with n + 6 keeps that true for
  // an empty list.
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  // The first seven weights are the tame ones; the last three can be picked only in wild rounds,
  // which index the whole table.
  const std::vector<std::optional<double>> weights = {std::nullopt, 1,   2.5,   0.0004, 999, 0,
                                                      -1,           7e9, 1e306, 3e12};
  int errors = 0;
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = round % 50 == 0 ? 1500 + below(1500) : below(120);
    const bool wild = round % 7 == 0;  // weights that overflow the total or the scale
    std::vector<DrawEntry> entries;
    for (std::size_t i = 0; i < n; ++i) {
      entries.push_back(DrawEntry{std::to_string(i), below(9) == 0 ? " " : "x",
                                  weights[below(wild ? weights.size() : 7)], below(6) != 0});
    }
    const WinnerOptions options{below(2) == 0, double(below(n + 6)), below(3) == 0};
    Bytes witness = witnessOf(static_cast<std::uint8_t>(round));
    // The cast to one byte gives rounds 0 and 256 the same seed, so the high bits go into byte 31:
    // 0 for the first and 1 for the second.
    witness[31] = static_cast<std::uint8_t>(round >> 8);
    const auto expected = plainWinners(witness, entries, options);
    if (const auto* error = std::get_if<std::string>(&expected)) {
      ++errors;
      // The inner catch compares the message and then rethrows, so that EXPECT_THROW can still
      // check the type.
      EXPECT_THROW(
          {
            try {
              drawWinners(witness, entries, options);
            } catch (const DrawError& e) {
              EXPECT_EQ(e.what(), *error);
              throw;
            }
          },
          DrawError);
    } else {
      EXPECT_EQ(drawWinners(witness, entries, options), std::get<0>(expected)) << "round " << round;
    }
  }
  EXPECT_GT(errors, 0);  // the wild weights did reach both error paths' messages
}

TEST(Draws, WinnersSkipIneligibleEntries) {
  const std::vector<DrawEntry> none = {{"a", "  ", 1, true}, {"b", "Bo", 1, false}};
  EXPECT_TRUE(drawWinners(witnessOf(1), none, {}).empty());

  const std::vector<DrawEntry> entries = test::sampleEntries();  // d disabled, e blank
  const auto all = drawWinners(witnessOf(2), entries, WinnerOptions{true, 10, false});
  // Compared as a set because the order depends on the witness; the size check that follows rules
  // out duplicates.
  EXPECT_EQ(std::set<std::size_t>(all.begin(), all.end()), (std::set<std::size_t>{0, 1, 2, 5}));
  EXPECT_EQ(all.size(), 4u);

  const std::vector<DrawEntry> two = {{"a", "A", 1, true}, {"b", "B", 1, true}};
  // With repeats, two entries can fill five places, as the pool's size is no cap.
  EXPECT_EQ(drawWinners(witnessOf(3), two, WinnerOptions{false, 5, true}).size(), 5u);
}

TEST(Draws, UnweightedIgnoresStoredWeights) {
  const std::vector<DrawEntry> heavy = {{"a", "A", 999, true}, {"b", "B", 0.001, true}};
  const std::vector<DrawEntry> flat = {{"a", "A", 1, true}, {"b", "B", 1, true}};
  for (std::uint8_t seed = 0; seed < 20; ++seed) {
    EXPECT_EQ(drawWinners(witnessOf(seed), heavy, {}), drawWinners(witnessOf(seed), flat, {}));
  }
}

TEST(Draws, Teams) {
  const std::vector<std::string> five = {"A", "B", "C", "D", "E"};
  const auto teams = drawTeams(witnessOf(1), five, 3);
  // Five names in three teams split 2, 2, 1: sizes differ by at most one and the earlier teams are
  // the larger.
  ASSERT_EQ(teams.size(), 3u);
  EXPECT_EQ(teams[0].size(), 2u);
  EXPECT_EQ(teams[1].size(), 2u);
  EXPECT_EQ(teams[2].size(), 1u);
  EXPECT_EQ(drawTeams(witnessOf(1), {"A", "B", "C", "D"}, 10).size(), 4u);
  // No names still gives one team, which is empty.
  EXPECT_EQ(drawTeams(witnessOf(1), {}, 3), (std::vector<std::vector<std::string>>{{}}));
  EXPECT_EQ(drawTeams(witnessOf(1), five, 0).size(), 1u);
}

TEST(Draws, SampleTakesTheFrontOfTheShuffle) {
  const std::vector<std::string> items = {"p", "q", "r", "s", "t", "u"};
  EXPECT_TRUE(drawSample(witnessOf(1), items, 0).empty());
  const auto three = drawSample(witnessOf(1), items, 3);
  const auto all = drawSample(witnessOf(1), items, 50);
  ASSERT_EQ(three.size(), 3u);
  ASSERT_EQ(all.size(), 6u);
  // For the same witness a smaller sample is a prefix of a larger one, and asking for 50 of six
  // items returns the six.
  EXPECT_TRUE(std::equal(three.begin(), three.end(), all.begin()));
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 6u);
}

}  // namespace
}  // namespace turnaki
