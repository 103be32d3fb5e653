/*
 * Checks a draw record by replaying it and reports the result as named checks plus one overall
 * verdict. The main path, verifyDrawInto, refuses domains it cannot replay, checks engine and
 * witness, hashes the supplied inputs, and compares commitment and outcome only when the witness
 * is well formed. checkRecordIntegrity is the shorter path for a record without its inputs. Both
 * paths end in settle, which derives the verdict from the checks, so a check has to be pushed
 * before it runs.
 */
#include "verify.hpp"

#include <algorithm>
#include <cmath>

#include "stream.hpp"
#include "text.hpp"

namespace turnaki {

namespace {

// RecordCheck holds its name as a view, so a name must outlive every verdict, as these literals
// do. appendVerdictJson writes them unescaped: a new name must hold no quote, backslash or control
// character.
constexpr std::string_view kCheckEngine = "record was produced by a compatible engine";
constexpr std::string_view kCheckWitness = "witness is well formed";
constexpr std::string_view kCheckInputs = "inputs match the record";
constexpr std::string_view kCheckCommitment = "commitment matches the witness";
constexpr std::string_view kCheckPublished = "witness matches the commitment published beforehand";
constexpr std::string_view kCheckOutcome = "outcome replays from the witness";
constexpr std::string_view kCheckAssurance = "assurance claim is supported";
constexpr std::string_view kCheckDomain = "domain is verifiable";

// A replay that would give more results than this, and more than the record holds, cannot match;
// it is refused before drawing, so a tiny input with a huge winner count cannot hang the verifier.
constexpr double kReplayResultLimit = 100'000;

// Both spellings count as the same engine; the comparison is exact, including case.
bool isEngineName(std::string_view name) {
  return name == kEngineName || name == std::string_view("Turnaki Engine");
}

// The name is tested again after a failure only to choose the detail: a known name puts the blame
// on the version, any other name is itself quoted.
RecordCheck engineCheck(const DrawRecord& record) {
  if (isCompatibleEngine(record)) return {kCheckEngine, true, std::nullopt};
  if (isEngineName(record.engine)) {
    const std::string version = record.engineVersion.empty() ? "(missing)" : record.engineVersion;
    return {kCheckEngine, false,
            "the record was drawn by version " + version + ", this engine is 3.0.0"};
  }
  return {kCheckEngine, false, "the record names \"" + record.engine + "\", this is TurnakiEngine"};
}

// Check 2; the witness bytes when it passed.
std::optional<Digest> witnessCheck(const DrawRecord& record, std::vector<RecordCheck>& checks) {
  Digest witness{};
  // The usual case decodes straight into the digest. The second decoding below runs only after a
  // failure, to tell text that is not hexadecimal from a wrong length: 62 hex digits are reported
  // as "31 bytes". Each path pushes exactly one check.
  if (fromHex32(record.witness, witness)) {
    checks.push_back({kCheckWitness, true, std::nullopt});
    return witness;
  }
  const std::optional<Bytes> bytes = fromHex(record.witness);
  if (!bytes) {
    checks.push_back({kCheckWitness, false, "not hexadecimal"});
    return std::nullopt;
  }
  if (bytes->size() != 32) {
    checks.push_back({kCheckWitness, false, std::to_string(bytes->size()) + " bytes"});
    return std::nullopt;
  }
  checks.push_back({kCheckWitness, false, std::to_string(bytes->size()) + " bytes"});
  return std::nullopt;
}

// The hash is taken over the 32 witness bytes, not over their hex text. verifyDrawInto makes the
// same comparison itself, because it already holds the hash.
RecordCheck commitmentCheck(const DrawRecord& record, const Digest& witness) {
  return {kCheckCommitment, isLowerHexOf(record.commitment, sha256(witness)), std::nullopt};
}

// Starts again from true, so a reused verdict keeps nothing of its last record. An empty list
// would come out valid; callers therefore push at least one check first.
void settle(RecordVerdict& verdict) {
  verdict.valid = true;
  for (const RecordCheck& c : verdict.checks) verdict.valid = verdict.valid && c.passed;
}

RecordVerdict finish(std::vector<RecordCheck> checks) {
  RecordVerdict verdict{false, std::move(checks)};
  settle(verdict);
  return verdict;
}

// Must list the same domains as canonicalLines and replayOutcome: verifyDrawInto relies on it when
// it dereferences the lines without a test.
bool isReplayable(std::string_view domain) {
  return domain == kWinnersDomain || domain == kTeamsDomain || domain == kShuffleDomain ||
         domain == kSampleDomain;
}

bool isObject(const Json& value) { return value.is_object(); }

// No value for a missing key or a non-array, so the caller keeps its default. Elements are
// converted, not dropped, which keeps the count and order of the list.
std::optional<std::vector<std::string>> texts(const Json& value, const char* key) {
  const auto it = value.find(key);
  if (it == value.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(it->size());
  for (const Json& element : *it) out.push_back(jsToString(element));
  return out;
}

std::optional<double> number(const Json& value, const char* key) {
  const auto it = value.find(key);
  if (it == value.end() || !it->is_number()) return std::nullopt;
  return jsonNumber(*it);
}

bool exactlyTrue(const Json& value, const char* key) {
  const auto it = value.find(key);
  return it != value.end() && *it == true;
}

// How many results the winners replay will give, known before drawing; at or below the replay
// limit, where only the limit matters, the winner count stands in without counting the pool.
double winnersResultCount(const ReplayInputs& inputs) {
  const double c = normaliseWinnerCount(inputs.options.winnerCount);
  // With repeats the pool never runs out, so the count stands. Without them the eligible entries
  // cap it: a count of 1,000,000 over 300 eligible entries gives 300, and the replay goes ahead.
  if (inputs.options.allowRepeats || c <= kReplayResultLimit) return c;
  double eligible = 0;
  for (const DrawEntry& e : inputs.entries) eligible += isEligible(e) ? 1 : 0;
  return std::min(c, eligible);
}

}  // namespace

bool isCompatibleEngine(const DrawRecord& record) {
  if (!isEngineName(record.engine)) return false;
  const std::string& v = record.engineVersion;
  std::size_t digits = 0;
  while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
  // The major number must be followed by a dot: "3" and "3x" fail here, "3.1" goes on. What
  // follows the dot is not looked at.
  if (digits == 0 || digits == v.size() || v[digits] != '.') return false;
  std::size_t first = 0;
  while (first + 1 < digits && v[first] == '0') ++first;  // 03 is 3
  // One digit must be left after the leading zeros: "003.1" leaves "3" and passes, "30.0" leaves
  // two digits and fails.
  return digits - first == 1 && v[first] == '3';
}

RecordVerdict checkRecordIntegrity(const DrawRecord& record) {
  std::vector<RecordCheck> checks;
  checks.push_back(engineCheck(record));
  // A malformed witness leaves out the commitment check, but its own failed check already makes
  // the verdict invalid.
  if (const auto witness = witnessCheck(record, checks)) {
    checks.push_back(commitmentCheck(record, *witness));
  }
  return finish(std::move(checks));
}

std::optional<std::vector<std::string>> canonicalLines(std::string_view domain,
                                                       const ReplayInputs& inputs) {
  if (domain == kWinnersDomain) return winnersLines(inputs.entries, inputs.options);
  if (domain == kTeamsDomain) return teamsLines(inputs.names, inputs.teamCount);
  if (domain == kShuffleDomain) return inputs.items;
  // A missing size counts as 0 here; verifyDrawInto reports it before it gets this far.
  if (domain == kSampleDomain) return sampleLines(inputs.items, inputs.sampleSize.value_or(0));
  return std::nullopt;
}

// An unknown domain gives an empty list here, where canonicalLines gives no value, so callers must
// tell the two cases apart beforehand.
std::vector<std::string> replayOutcome(std::string_view domain, ByteView witness,
                                       const ReplayInputs& inputs) {
  std::vector<std::string> out;
  if (domain == kWinnersDomain) {
    for (const std::size_t i : drawWinners(witness, inputs.entries, inputs.options)) {
      out.push_back(inputs.entries[i].id);
    }
  } else if (domain == kTeamsDomain) {
    for (const auto& team : drawTeams(witness, inputs.names, inputs.teamCount)) {
      // Each team becomes one text. The length prefixes keep the team of "a,b" distinct from the
      // team of "a" and "b", which a plain separator would not.
      out.push_back(lengthPrefixedJoin(team));
    }
  } else if (domain == kShuffleDomain) {
    out = drawShuffle(witness, inputs.items);
  } else if (domain == kSampleDomain) {
    out = drawSample(witness, inputs.items, inputs.sampleSize.value_or(0));
  }
  return out;
}

namespace {
std::string replayedList(const std::vector<std::string>& replayed) {
  std::string list = "replaying gave ";
  for (std::size_t i = 0; i < replayed.size(); ++i) {
    if (i > 0) list.append(", ");
    list.append(replayed[i]);
  }
  return list;
}

// `key` is the witness's stream key when the caller built it already (winners draws), and
// `firstBlock` the stream's first block when that is known too.
RecordCheck outcomeCheck(const DrawRecord& record, const Digest& witness, const HmacSha256* key,
                         const Digest* firstBlock, const ReplayInputs& inputs) {
  if (record.domain == kWinnersDomain) {
    const double expected = winnersResultCount(inputs);
    // Both conditions are needed: 1,000,000 expected against 3 recorded is refused, while 200,000
    // against 200,000 may still match and is drawn.
    if (expected > kReplayResultLimit && expected > static_cast<double>(record.outcome.size())) {
      return {kCheckOutcome, false,
              "replaying gives " + jsNumberToString(expected) + " results, the record holds " +
                  std::to_string(record.outcome.size())};
    }
  }
  // A draw that rejects its inputs becomes a failed check, so a run over many records goes on.
  // Only DrawError is turned into a check; other exceptions pass through.
  try {
    if (record.domain == kWinnersDomain) {
      // Compare the winners' ids in place; the texts are only copied to report a difference.
      thread_local std::vector<std::size_t> winners;
      if (key) {
        drawWinnersInto(*key, inputs.entries, inputs.options, winners, firstBlock);
      } else {
        drawWinnersInto(witness, inputs.entries, inputs.options, winners);
      }
      // Comparing sizes first keeps record.outcome[k] in range, and the loop stops at the first
      // difference. Order counts: the same ids in another order fail.
      bool same = winners.size() == record.outcome.size();
      for (std::size_t k = 0; same && k < winners.size(); ++k) {
        same = inputs.entries[winners[k]].id == record.outcome[k];
      }
      if (same) return {kCheckOutcome, true, std::nullopt};
      std::size_t size = 0;
      // The 2 is the ", " between ids. For "a" and "bc" this reserves 7 bytes for the 5 written,
      // so the list grows only once.
      for (const std::size_t i : winners) size += inputs.entries[i].id.size() + 2;
      std::string list = "replaying gave ";
      list.reserve(list.size() + size);
      for (std::size_t k = 0; k < winners.size(); ++k) {
        if (k > 0) list.append(", ");
        list.append(inputs.entries[winners[k]].id);
      }
      return {kCheckOutcome, false, std::move(list)};
    }
    const std::vector<std::string> replayed = replayOutcome(record.domain, witness, inputs);
    if (replayed == record.outcome) return {kCheckOutcome, true, std::nullopt};
    return {kCheckOutcome, false, replayedList(replayed)};
  } catch (const DrawError& e) {
    return {kCheckOutcome, false, e.what()};
  }
}
}  // namespace

void prefetchReplay(const DrawRecord& record, const ReplayInputs& inputs) {
  constexpr std::size_t kLine = 64;
  __builtin_prefetch(record.domain.data());
  __builtin_prefetch(record.witness.data());
  __builtin_prefetch(record.inputDigest.data());
  __builtin_prefetch(record.commitment.data());
  __builtin_prefetch(record.outcome.data());
  const auto* entries = reinterpret_cast<const char*>(inputs.entries.data());
  // Covers at most 2048 bytes, or 32 cache lines, of the entry array itself; the texts that
  // entries keep elsewhere on the heap are not asked for. These are hints and do not change any
  // result.
  const std::size_t bytes = std::min<std::size_t>(inputs.entries.size() * sizeof(DrawEntry), 2048);
  for (std::size_t at = 0; at < bytes; at += kLine) __builtin_prefetch(entries + at);
}

RecordVerdict verifyDraw(const DrawRecord& record, const ReplayInputs& inputs,
                         const std::optional<std::string>& publishedCommitment) {
  RecordVerdict verdict;
  // One run pushes at most six checks, since the published and assurance checks exclude each
  // other, so the list never reallocates.
  verdict.checks.reserve(7);
  verifyDrawInto(verdict, record, inputs, publishedCommitment);
  return verdict;
}

void verifyDrawInto(RecordVerdict& verdict, const DrawRecord& record, const ReplayInputs& inputs,
                    const std::optional<std::string>& publishedCommitment) {
  std::vector<RecordCheck>& checks = verdict.checks;
  // clear() keeps the capacity, which is what lets verifyDraws share one list across records.
  checks.clear();
  if (!isReplayable(record.domain)) {
    checks.push_back({kCheckDomain, false, "no replay is registered for " + record.domain});
    return settle(verdict);
  }
  // Has to come before the digest: canonicalLines would take the missing size as 0 and the record
  // would be blamed for differing inputs.
  if (record.domain == kSampleDomain && !inputs.sampleSize) {
    checks.push_back({kCheckInputs, false, "sampleSize was not supplied"});
    return settle(verdict);
  }
  checks.push_back(engineCheck(record));
  // A failed witness does not end the run, because the input digest can be checked without it.
  const std::optional<Digest> witness = witnessCheck(record, checks);
  // A winners replay's hashing of the witness (its commitment, the stream key and first block)
  // runs beside the input digest's blocks: neither needs the other.
  std::optional<WitnessHashing> witnessHashing;
  if (witness && record.domain == kWinnersDomain) witnessHashing.emplace(*witness, kWinnersDomain);
  const Digest digest =
      record.domain == kWinnersDomain
          ? winnersInputDigest(inputs.entries, inputs.options,
                               witnessHashing ? &*witnessHashing : nullptr)
          : inputDigestBytes(record.domain, *canonicalLines(record.domain, inputs));
  std::optional<Digest> witnessHash;
  std::optional<HmacSha256> key;
  std::optional<Digest> firstBlock;
  // These results are ready only once winnersInputDigest has returned, since that call runs the
  // side jobs. Reading them earlier would give unfinished hashes.
  if (witnessHashing) {
    witnessHash = witnessHashing->witnessHash();
    key.emplace(witnessHashing->innerPadState(), witnessHashing->outerPadState());
    firstBlock = witnessHashing->firstBlock();
  } else if (witness) {
    witnessHash = sha256(*witness);
  }
  const bool inputsMatch = isLowerHexOf(record.inputDigest, digest);
  checks.push_back({kCheckInputs, inputsMatch,
                    inputsMatch ? std::nullopt
                                : std::optional<std::string>(
                                      "the entries or parameters differ from those drawn")});

  // Without witness bytes there is nothing to hash or replay, so these checks are left out rather
  // than reported as failed.
  if (witness) {
    checks.push_back(
        {kCheckCommitment, isLowerHexOf(record.commitment, *witnessHash), std::nullopt});
    if (publishedCommitment) {
      const std::optional<Bytes> published = fromHex(*publishedCommitment);
      // Compared with the hash of the witness, not with the record's own commitment field. Text
      // that does not decode fails the check, and the detail is attached whether it passes or not.
      checks.push_back({kCheckPublished, published && constantTimeEqual(*published, *witnessHash),
                        "this is what proves the draw was not re-rolled"});
    }
    checks.push_back(outcomeCheck(record, *witness, key ? &*key : nullptr,
                                  firstBlock ? &*firstBlock : nullptr, inputs));
  }
  // This check appears only when it fails. With a published commitment supplied, the comparison
  // above covers the claim.
  if (!publishedCommitment && std::string_view(record.assurance) == "committed") {
    checks.push_back(
        {kCheckAssurance, false,
         "the record claims a prior commitment but none was supplied to check against"});
  }
  settle(verdict);
}

ReplayInputs parseReplayInputs(const Json& value) {
  ReplayInputs inputs;
  if (!isObject(value)) return inputs;
  if (const auto entries = value.find("entries"); entries != value.end() && entries->is_array()) {
    inputs.entries.reserve(entries->size());
    for (const Json& e : *entries) {
      if (!isObject(e)) continue;
      const auto id = e.find("id");
      const auto text = e.find("text");
      // A skipped entry leaves no gap, so later entries move up one position.
      if (id == e.end() || !id->is_string() || text == e.end() || !text->is_string()) continue;
      // Only an explicit false disables an entry; a missing or null flag leaves it enabled. A
      // missing weight stays empty, and the digest writes it as 1.
      const auto enabled = e.find("enabled");
      inputs.entries.push_back(DrawEntry{id->get<std::string>(), text->get<std::string>(),
                                         number(e, "weight"),
                                         !(enabled != e.end() && *enabled == false)});
    }
  }
  if (const auto options = value.find("options"); options != value.end() && isObject(*options)) {
    inputs.options.weighted = exactlyTrue(*options, "weighted");
    inputs.options.allowRepeats = exactlyTrue(*options, "allowRepeats");
    inputs.options.winnerCount = number(*options, "winnerCount").value_or(1);
  }
  if (auto names = texts(value, "names")) inputs.names = std::move(*names);
  inputs.teamCount = number(value, "teamCount").value_or(1);
  if (auto items = texts(value, "items")) inputs.items = std::move(*items);
  // Left empty instead of given a default, so that verifyDrawInto can report the missing size.
  inputs.sampleSize = number(value, "sampleSize");
  return inputs;
}

void appendVerdictJson(std::string& out, const RecordVerdict& verdict) {
  out.append(verdict.valid ? "{\"valid\":true,\"checks\":[" : "{\"valid\":false,\"checks\":[");
  for (std::size_t i = 0; i < verdict.checks.size(); ++i) {
    const RecordCheck& c = verdict.checks[i];
    if (i > 0) out.push_back(',');
    // Names are this file's fixed texts, with nothing to escape.
    out.append("{\"name\":\"").append(c.name).push_back('"');
    out.append(c.passed ? ",\"passed\":true" : ",\"passed\":false");
    // An absent detail is left out, not written as null. Details can quote ids and names from the
    // record, so they need the escaping that check names do not.
    if (c.detail) {
      out.append(",\"detail\":");
      appendJsonString(out, *c.detail);
    }
    out.push_back('}');
  }
  out.append("]}");
}

std::string verdictJson(const RecordVerdict& verdict) {
  std::string out;
  appendVerdictJson(out, verdict);
  return out;
}

}  // namespace turnaki
