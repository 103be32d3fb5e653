/*
 * Covers a draw record's life: written as JSON, parsed back, checked by itself and replayed
 * against the inputs it claims. The verification tests make a record with a fixed witness, alter
 * the record or the inputs, and look at which named check fails and with what detail. The order
 * and number of checks are tested as well, since a verdict stops early when a later check lacks
 * what it needs. names and find read those verdicts.
 */
#include "record.hpp"

#include <gtest/gtest.h>

#include "support.hpp"
#include "verify.hpp"

namespace turnaki {
namespace {

using test::recordFor;
using test::winnersInputs;
using test::witnessOf;

// Keeps the checks in the order they were made, so a comparison also catches one that is missing
// or out of place.
std::vector<std::string> names(const RecordVerdict& v) {
  std::vector<std::string> out;
  for (const RecordCheck& c : v.checks) out.emplace_back(c.name);
  return out;
}

// Returns a pointer into the verdict's own list, or null if there is no such check. The verdict
// must outlive the pointer: a temporary is fine only when the result is used within the same
// expression.
const RecordCheck* find(const RecordVerdict& v, const std::string& name) {
  for (const RecordCheck& c : v.checks) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

TEST(Record, JsonTextKeepsKeyOrderAndParsesBack) {
  const DrawRecord record = makeDrawRecord(kWinnersDomain, {"x"}, witnessOf(1), {"a1"});
  const std::string json = recordJson(record);
  // The first 80 characters end just after the domain's comma, which fixes the order of the first
  // three keys.
  EXPECT_EQ(json.substr(0, 80),
            R"({"engine":"TurnakiEngine","engineVersion":"3.0.0","domain":"turnaki/winners/v1",)");
  EXPECT_NE(json.find(R"("outcome":["a1"],"assurance":"receipt"})"), std::string::npos);
  // The commitment is the hash of the raw witness bytes, not of their hexadecimal text.
  EXPECT_EQ(record.commitment, toHex(sha256(witnessOf(1))));
  EXPECT_EQ(parseDrawRecord(Json::parse(json)), record);
}

TEST(Record, ParseKeepsOnlyWellTypedRecords) {
  Json good = Json::parse(recordJson(makeDrawRecord(kTeamsDomain, {}, witnessOf(2), {"x"})));
  // Outcome members are turned into text as JavaScript would do it, so the nested list [1,2]
  // becomes "1,2" and null becomes "null". Other fields get no such leniency: a numeric witness
  // makes the parse fail.
  good["outcome"] = Json::parse(R"(["a", 1.5, null, [1,2]])");
  good["extra"] = 1;
  const auto parsed = parseDrawRecord(good);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->outcome, (std::vector<std::string>{"a", "1.5", "null", "1,2"}));

  for (const auto& [key, value] :
       std::vector<std::pair<std::string, Json>>{{"assurance", "Receipt"},
                                                 {"assurance", nullptr},
                                                 {"witness", 5},
                                                 {"outcome", "a"},
                                                 {"engine", Json::array()}}) {
    // Starts from the good record each time, so that a refusal can come only from the one field
    // replaced.
    Json bad = good;
    bad[key] = value;
    EXPECT_FALSE(parseDrawRecord(bad)) << key;
  }
  Json missing = good;
  missing.erase("commitment");
  EXPECT_FALSE(parseDrawRecord(missing));
  EXPECT_FALSE(parseDrawRecord(Json::array()));
}

TEST(Verify, IntegrityAndCompatibility) {
  DrawRecord record = makeDrawRecord(kWinnersDomain, {}, witnessOf(3), {"a"});
  EXPECT_TRUE(checkRecordIntegrity(record).valid);
  EXPECT_EQ(names(checkRecordIntegrity(record)),
            (std::vector<std::string>{"record was produced by a compatible engine",
                                      "witness is well formed", "commitment matches the witness"}));

  // An absent detail means the check must pass. The version needs major number 3 followed by a
  // minor part: 3.9.2 and 03.0 pass, while a bare 3 and v3.0 do not. The engine name is accepted
  // with or without its space.
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> engines = {
      {"Turnaki Engine", "3.9.2", std::nullopt},
      {"TurnakiEngine", "3.1.4", std::nullopt},
      {"TurnakiEngine", "03.0", std::nullopt},
      {"TurnakiEngine", "4.0.0", "the record was drawn by version 4.0.0, this engine is 3.0.0"},
      {"TurnakiEngine", "", "the record was drawn by version (missing), this engine is 3.0.0"},
      {"TurnakiEngine", "3", "the record was drawn by version 3, this engine is 3.0.0"},
      {"TurnakiEngine", "v3.0", "the record was drawn by version v3.0, this engine is 3.0.0"},
      {"TurnakiEngine", "2.9.0", "the record was drawn by version 2.9.0, this engine is 3.0.0"},
      {"OtherEngine", "3.0.0", "the record names \"OtherEngine\", this is TurnakiEngine"},
  };
  for (const auto& [engine, version, detail] : engines) {
    DrawRecord r = record;
    r.engine = engine;
    r.engineVersion = version;
    const RecordCheck first = checkRecordIntegrity(r).checks.front();
    EXPECT_EQ(first.passed, !detail) << engine << " " << version;
    EXPECT_EQ(first.detail, detail);
  }

  DrawRecord shortWitness = record;
  // 62 digits make 31 bytes. Without a well formed witness there is nothing to hash, so the
  // commitment check is not made and two checks remain.
  shortWitness.witness.resize(62);
  EXPECT_EQ(checkRecordIntegrity(shortWitness).checks[1].detail, "31 bytes");
  EXPECT_EQ(checkRecordIntegrity(shortWitness).checks.size(), 2u);
  DrawRecord notHex = record;
  // The length stays at 64 digits, so the detail reports the bad character and not a byte count.
  notHex.witness[5] = 'g';
  EXPECT_EQ(checkRecordIntegrity(notHex).checks[1].detail, "not hexadecimal");
  DrawRecord upperWitness = record;
  // Witness digits may be in either case because they are decoded before hashing. The record's
  // commitment is compared in lower case only, so the same change to it fails below.
  for (char& c : upperWitness.witness) c = static_cast<char>(std::toupper(c));
  EXPECT_TRUE(checkRecordIntegrity(upperWitness).valid);
  DrawRecord upperCommitment = record;
  for (char& c : upperCommitment.commitment) c = static_cast<char>(std::toupper(c));
  EXPECT_FALSE(checkRecordIntegrity(upperCommitment).valid);
}

TEST(Verify, ReplayPassesEveryCheckForAnUntouchedDraw) {
  const ReplayInputs inputs = winnersInputs(test::sampleEntries(), WinnerOptions{true, 2, false});
  const DrawRecord record = recordFor(kWinnersDomain, inputs, witnessOf(4));
  const RecordVerdict verdict = verifyDraw(record, inputs);
  EXPECT_TRUE(verdict.valid);
  EXPECT_EQ(names(verdict),
            (std::vector<std::string>{"record was produced by a compatible engine",
                                      "witness is well formed", "inputs match the record",
                                      "commitment matches the witness",
                                      "outcome replays from the witness"}));
}

TEST(Verify, EditsToTheListFailTheInputCheck) {
  const ReplayInputs inputs = winnersInputs(test::sampleEntries(), WinnerOptions{true, 1, false});
  const DrawRecord record = recordFor(kWinnersDomain, inputs, witnessOf(5));
  // Six copies, each with one change: entry order, weight, enabled flag, winner count, weighting
  // and text. The input digest covers them all, so each must fail the input check, even where the
  // draw would give the same winners.
  std::vector<ReplayInputs> edited(6, inputs);
  std::swap(edited[0].entries[0], edited[0].entries[1]);
  edited[1].entries[0].weight = 2.5;
  edited[2].entries[1].enabled = false;
  edited[3].options.winnerCount = 2;
  edited[4].options.weighted = false;
  edited[5].entries[2].text = "Cy2";
  for (const ReplayInputs& e : edited) {
    const RecordVerdict v = verifyDraw(record, e);
    EXPECT_FALSE(v.valid);
    EXPECT_FALSE(find(v, "inputs match the record")->passed);
    EXPECT_EQ(find(v, "inputs match the record")->detail,
              "the entries or parameters differ from those drawn");
  }
  // Only the text changed: the ids still replay.
  EXPECT_TRUE(find(verifyDraw(record, edited[5]), "outcome replays from the witness")->passed);
}

TEST(Verify, OutcomeAndWitnessTampering) {
  const ReplayInputs inputs = winnersInputs(test::sampleEntries(), WinnerOptions{false, 3, false});
  const DrawRecord record = recordFor(kWinnersDomain, inputs, witnessOf(6));
  ASSERT_EQ(record.outcome.size(), 3u);

  DrawRecord shortened = record;
  shortened.outcome.pop_back();
  const RecordVerdict shortVerdict = verifyDraw(shortened, inputs);
  // The pointer is used in later statements, which is why the verdict is held in a variable of its
  // own.
  const RecordCheck* outcome = find(shortVerdict, "outcome replays from the witness");
  EXPECT_FALSE(outcome->passed);
  // The detail lists the full replayed outcome, which shows the reader the entry that was cut off.
  EXPECT_EQ(outcome->detail, "replaying gave " + record.outcome[0] + ", " + record.outcome[1] +
                                 ", " + record.outcome[2]);

  DrawRecord otherWitness = record;
  otherWitness.witness = toHex(witnessOf(7));
  const RecordVerdict v = verifyDraw(otherWitness, inputs);
  EXPECT_FALSE(find(v, "commitment matches the witness")->passed);
  EXPECT_EQ(find(v, "commitment matches the witness")->detail, std::nullopt);

  DrawRecord badWitness = record;
  // Dropping one byte leaves the input check possible, as it needs no witness, but ends the
  // verdict before the commitment and replay checks.
  badWitness.witness = badWitness.witness.substr(2);
  EXPECT_EQ(names(verifyDraw(badWitness, inputs)),
            (std::vector<std::string>{"record was produced by a compatible engine",
                                      "witness is well formed", "inputs match the record"}));
}

TEST(Verify, PublishedCommitmentAndAssurance) {
  const ReplayInputs inputs = winnersInputs(test::sampleEntries());
  const DrawRecord committed = recordFor(kWinnersDomain, inputs, witnessOf(8), "committed");
  const RecordVerdict unsupported = verifyDraw(committed, inputs);
  // The other checks pass, yet the verdict is invalid: a claim of prior commitment needs a
  // published value to be compared with.
  EXPECT_FALSE(unsupported.valid);
  EXPECT_EQ(unsupported.checks.back().name, "assurance claim is supported");
  EXPECT_EQ(unsupported.checks.back().detail,
            "the record claims a prior commitment but none was supplied to check against");
  // Leaves out the last check, which is the failing one; writing i + 1 avoids subtracting from an
  // unsigned size.
  for (std::size_t i = 0; i + 1 < unsupported.checks.size(); ++i) {
    EXPECT_TRUE(unsupported.checks[i].passed);
  }

  // The published commitment is accepted in upper case, unlike the one stored in the record.
  std::string upper = committed.commitment;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  const RecordVerdict supported = verifyDraw(committed, inputs, upper);
  EXPECT_TRUE(supported.valid);
  const RecordCheck* published =
      find(supported, "witness matches the commitment published beforehand");
  ASSERT_TRUE(published);
  EXPECT_EQ(published->detail, "this is what proves the draw was not re-rolled");

  // Supplying a value, even a malformed one, brings in the comparison with the published
  // commitment, which then fails. The assurance check is for the case where no value was given, so
  // it must be absent.
  for (const std::string& wrong :
       {toHex(sha256(witnessOf(9))), std::string("xyz"), std::string()}) {
    const RecordVerdict v = verifyDraw(committed, inputs, wrong);
    EXPECT_FALSE(v.valid);
    EXPECT_FALSE(find(v, "witness matches the commitment published beforehand")->passed);
    EXPECT_EQ(find(v, "assurance claim is supported"), nullptr);
  }
}

TEST(Verify, OtherDomains) {
  // One set of inputs serves the three domains: teams read names and teamCount, the shuffle reads
  // items, and the sample reads items and sampleSize.
  ReplayInputs inputs;
  inputs.names = {"Ann", "Bo", "Cy", "Di", "Eve"};
  inputs.teamCount = 2;
  inputs.items = {"x", "y", "z", "w"};
  inputs.sampleSize = 2;
  for (const std::string_view domain : {kTeamsDomain, kShuffleDomain, kSampleDomain}) {
    const DrawRecord record = recordFor(domain, inputs, witnessOf(10));
    EXPECT_TRUE(verifyDraw(record, inputs).valid) << domain;
    ReplayInputs other = inputs;
    // Changing both the team count and the items gives each domain in the loop a difference it
    // must notice.
    other.teamCount = 3;
    other.items.push_back("v");
    EXPECT_FALSE(verifyDraw(record, other).valid) << domain;
  }
  const DrawRecord teams = recordFor(kTeamsDomain, inputs, witnessOf(10));
  EXPECT_EQ(teams.outcome.size(), 2u);
  EXPECT_EQ(teams.outcome[0].substr(0, 2).back(), ':');  // a length-prefixed team

  const DrawRecord sample = recordFor(kSampleDomain, inputs, witnessOf(11));
  ReplayInputs noSize = inputs;
  // A missing parameter ends the verification at once: the single check names it, and no engine,
  // witness or replay check follows.
  noSize.sampleSize.reset();
  const RecordVerdict v = verifyDraw(sample, noSize);
  ASSERT_EQ(v.checks.size(), 1u);
  EXPECT_EQ(v.checks[0],
            (RecordCheck{"inputs match the record", false, "sampleSize was not supplied"}));

  DrawRecord future = sample;
  // The domain selects the replay, so an unregistered one leaves a lone failed check even though
  // the rest of the record is intact.
  future.domain = "turnaki/winners/v2";
  const RecordVerdict unknown = verifyDraw(future, inputs);
  ASSERT_EQ(unknown.checks.size(), 1u);
  EXPECT_EQ(unknown.checks[0], (RecordCheck{"domain is verifiable", false,
                                            "no replay is registered for turnaki/winners/v2"}));
}

TEST(Verify, ReplayInputsAreTakenAsGiven) {
  const ReplayInputs inputs = parseReplayInputs(Json::parse(R"({
    "entries": [{"id":"a","text":"A","weight":1500},{"id":"b","text":"B","weight":0,"enabled":false},
                {"id":"c","text":"C","weight":"2","enabled":0},{"id":5,"text":"D"},"x"],
    "options": {"weighted":1,"winnerCount":2.5,"allowRepeats":true}})"));
  // Two of the five are dropped: the one whose id is a number and the bare string. Weights of 1500
  // and 0 are kept without clamping, while the text "2" counts as no weight.
  ASSERT_EQ(inputs.entries.size(), 3u);
  EXPECT_EQ(inputs.entries[0].weight, 1500);
  EXPECT_EQ(inputs.entries[1].weight, 0);
  EXPECT_FALSE(inputs.entries[1].enabled);
  EXPECT_EQ(inputs.entries[2].weight, std::nullopt);
  // Only a literal false disables an entry, so 0 leaves it enabled. The options work the other way
  // round: weighted needs a literal true, and 1 does not count.
  EXPECT_TRUE(inputs.entries[2].enabled);
  EXPECT_FALSE(inputs.options.weighted);
  EXPECT_TRUE(inputs.options.allowRepeats);
  // The count stays fractional here; rounding down happens when the lines are written and the draw
  // is made.
  EXPECT_EQ(inputs.options.winnerCount, 2.5);

  const ReplayInputs others = parseReplayInputs(
      Json::parse(R"({"names":["a",1],"teamCount":"3","items":[true],"sampleSize":2})"));
  EXPECT_EQ(others.names, (std::vector<std::string>{"a", "1"}));
  // A team count given as text is not converted but falls back to 1, whereas names and items are
  // turned into strings.
  EXPECT_EQ(others.teamCount, 1);
  EXPECT_EQ(others.items, std::vector<std::string>{"true"});
  EXPECT_EQ(others.sampleSize, 2);
  const ReplayInputs none = parseReplayInputs(Json::parse("[1]"));
  EXPECT_TRUE(none.entries.empty() && none.items.empty() && !none.sampleSize);
}

TEST(Verify, HugeWinnerCountIsRefusedBeforeDrawing) {
  ReplayInputs inputs = winnersInputs(test::sampleEntries(), WinnerOptions{false, 3, true});
  const DrawRecord record = recordFor(kWinnersDomain, inputs, witnessOf(12));
  // Repeats are allowed, so the four eligible entries do not cap the count and a replay would need
  // 1e15 picks. The expected size is therefore compared with the three recorded results first, and
  // no picks are made.
  inputs.options.winnerCount = 1e15;
  const RecordVerdict v = verifyDraw(record, inputs);
  EXPECT_EQ(find(v, "outcome replays from the witness")->detail,
            "replaying gives 1000000000000000 results, the record holds 3");
}

TEST(Verify, VerdictJson) {
  // A check without a detail omits the key altogether, and the quote inside the second detail must
  // come out escaped.
  const RecordVerdict v{false, {{"a", true, std::nullopt}, {"b", false, "x\"y"}}};
  EXPECT_EQ(
      verdictJson(v),
      R"({"valid":false,"checks":[{"name":"a","passed":true},{"name":"b","passed":false,"detail":"x\"y"}]})");
}

}  // namespace
}  // namespace turnaki
