#include "verify.hpp"

#include <cmath>

#include "json_reader.hpp"
#include "stream.hpp"
#include "text.hpp"

namespace turnaki {

namespace {

constexpr const char* kCheckEngine = "record was produced by a compatible engine";
constexpr const char* kCheckWitness = "witness is well formed";
constexpr const char* kCheckInputs = "inputs match the record";
constexpr const char* kCheckCommitment = "commitment matches the witness";
constexpr const char* kCheckPublished = "witness matches the commitment published beforehand";
constexpr const char* kCheckOutcome = "outcome replays from the witness";
constexpr const char* kCheckAssurance = "assurance claim is supported";
constexpr const char* kCheckDomain = "domain is verifiable";

// With repeats the winner count alone sets the work; a replay beyond this is refused rather than
// left to run out of time or memory.
constexpr double kMaxReplayWinners = 1'000'000;

RecordCheck engineCheck(const DrawRecord& record) {
  if (isCompatibleEngine(record)) return {kCheckEngine, true, std::nullopt};
  if (record.engine == "TurnakiEngine" || record.engine == "Turnaki Engine") {
    const std::string version = record.engineVersion.empty() ? "(missing)" : record.engineVersion;
    return {kCheckEngine, false,
            "the record was drawn by version " + version + ", this engine is 3.0.0"};
  }
  return {kCheckEngine, false, "the record names \"" + record.engine + "\", this is TurnakiEngine"};
}

// Check 2; the witness bytes when it passed.
std::optional<Bytes> witnessCheck(const DrawRecord& record, std::vector<RecordCheck>& checks) {
  std::optional<Bytes> bytes = fromHex(record.witness);
  if (!bytes) {
    checks.push_back({kCheckWitness, false, "not hexadecimal"});
    return std::nullopt;
  }
  if (bytes->size() != 32) {
    checks.push_back({kCheckWitness, false, std::to_string(bytes->size()) + " bytes"});
    return std::nullopt;
  }
  checks.push_back({kCheckWitness, true, std::nullopt});
  return bytes;
}

RecordCheck commitmentCheck(const DrawRecord& record, const Bytes& witness) {
  return {kCheckCommitment, toHex(sha256(witness)) == record.commitment, std::nullopt};
}

RecordVerdict finish(std::vector<RecordCheck> checks) {
  bool valid = true;
  for (const RecordCheck& c : checks) valid = valid && c.passed;
  return {valid, std::move(checks)};
}

bool isReplayable(std::string_view domain) {
  return domain == kWinnersDomain || domain == kTeamsDomain || domain == kShuffleDomain ||
         domain == kSampleDomain;
}

std::vector<std::string> readTexts(const Json& value, const char* key) {
  std::vector<std::string> out;
  const auto it = value.find(key);
  if (it == value.end() || it->is_null()) return out;
  if (!it->is_array()) throw InputError(std::string("\"") + key + "\" must be a list");
  out.reserve(it->size());
  for (const Json& element : *it) out.push_back(jsToString(element));
  return out;
}

std::optional<double> readNumber(const Json& value, const char* key) {
  const auto it = value.find(key);
  if (it == value.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) throw InputError(std::string("\"") + key + "\" must be a number");
  return jsonNumber(*it);
}

bool truthy(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return false;
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return jsonNumber(value) != 0;
    default:
      return true;
  }
}

}  // namespace

bool isCompatibleEngine(const DrawRecord& record) {
  if (record.engine != "TurnakiEngine" && record.engine != "Turnaki Engine") return false;
  const std::string& v = record.engineVersion;
  std::size_t digits = 0;
  while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
  if (digits == 0 || digits == v.size() || v[digits] != '.') return false;
  std::size_t first = 0;
  while (first + 1 < digits && v[first] == '0') ++first;  // 03 is 3
  return digits - first == 1 && v[first] == '3';
}

RecordVerdict checkRecordIntegrity(const DrawRecord& record) {
  std::vector<RecordCheck> checks;
  checks.push_back(engineCheck(record));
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
  if (domain == kSampleDomain) return sampleLines(inputs.items, inputs.sampleSize.value_or(0));
  return std::nullopt;
}

std::vector<std::string> replayOutcome(std::string_view domain, ByteView witness,
                                       const ReplayInputs& inputs) {
  std::vector<std::string> out;
  if (domain == kWinnersDomain) {
    const double count = normaliseWinnerCount(inputs.options.winnerCount);
    if (inputs.options.allowRepeats && count > kMaxReplayWinners) {
      throw DrawError("A replay draws at most 1000000 winners with repeats; asked for " +
                      jsNumberToString(count) + ".");
    }
    for (const std::size_t i : drawWinners(witness, inputs.entries, inputs.options)) {
      out.push_back(inputs.entries[i].id);
    }
  } else if (domain == kTeamsDomain) {
    for (const auto& team : drawTeams(witness, inputs.names, inputs.teamCount)) {
      out.push_back(lengthPrefixedJoin(team));
    }
  } else if (domain == kShuffleDomain) {
    out = drawShuffle(witness, inputs.items);
  } else if (domain == kSampleDomain) {
    out = drawSample(witness, inputs.items, inputs.sampleSize.value_or(0));
  }
  return out;
}

RecordVerdict verifyDraw(const DrawRecord& record, const ReplayInputs& inputs,
                         const std::optional<std::string>& publishedCommitment) {
  if (!isReplayable(record.domain)) {
    return finish({{kCheckDomain, false, "no replay is registered for " + record.domain}});
  }
  if (record.domain == kSampleDomain && !inputs.sampleSize) {
    return finish({{kCheckInputs, false, "sampleSize was not supplied"}});
  }
  std::vector<RecordCheck> checks;
  checks.push_back(engineCheck(record));
  const std::optional<Bytes> witness = witnessCheck(record, checks);

  const bool inputsMatch =
      inputDigest(record.domain, *canonicalLines(record.domain, inputs)) == record.inputDigest;
  checks.push_back({kCheckInputs, inputsMatch,
                    inputsMatch ? std::nullopt
                                : std::optional<std::string>(
                                      "the entries or parameters differ from those drawn")});

  if (witness) {
    checks.push_back(commitmentCheck(record, *witness));
    if (publishedCommitment) {
      const std::optional<Bytes> published = fromHex(*publishedCommitment);
      const Digest actual = sha256(*witness);
      checks.push_back({kCheckPublished, published && constantTimeEqual(*published, actual),
                        "this is what proves the draw was not re-rolled"});
    }
    try {
      const std::vector<std::string> replayed = replayOutcome(record.domain, *witness, inputs);
      if (replayed == record.outcome) {
        checks.push_back({kCheckOutcome, true, std::nullopt});
      } else {
        std::string list;
        for (std::size_t i = 0; i < replayed.size(); ++i) {
          if (i > 0) list.append(", ");
          list.append(replayed[i]);
        }
        checks.push_back({kCheckOutcome, false, "replaying gave " + list});
      }
    } catch (const DrawError& e) {
      checks.push_back({kCheckOutcome, false, e.what()});
    }
  }
  if (!publishedCommitment && record.assurance == "committed") {
    checks.push_back(
        {kCheckAssurance, false,
         "the record claims a prior commitment but none was supplied to check against"});
  }
  return finish(std::move(checks));
}

double entryWeight(const Json& value) {
  if (!value.is_number()) return 1;
  const double w = jsonNumber(value);
  if (!std::isfinite(w) || w <= 0) return 1;
  return std::min(w, 999.0);
}

ReplayInputs parseReplayInputs(const Json& value) {
  if (!value.is_object()) throw InputError("the inputs are not a JSON object");
  ReplayInputs inputs;
  if (const auto entries = value.find("entries"); entries != value.end() && !entries->is_null()) {
    if (!entries->is_array()) throw InputError("\"entries\" must be a list");
    inputs.entries.reserve(entries->size());
    for (const Json& e : *entries) {
      if (!e.is_object()) continue;
      const auto id = e.find("id");
      const auto text = e.find("text");
      if (id == e.end() || !id->is_string() || text == e.end() || !text->is_string()) continue;
      const auto weight = e.find("weight");
      const auto enabled = e.find("enabled");
      inputs.entries.push_back(
          DrawEntry{id->get<std::string>(), text->get<std::string>(),
                    entryWeight(weight == e.end() ? Json() : *weight),
                    !(enabled != e.end() && enabled->is_boolean() && !enabled->get<bool>())});
    }
  }
  if (const auto options = value.find("options"); options != value.end() && !options->is_null()) {
    if (!options->is_object()) throw InputError("\"options\" must be an object");
    const auto flag = [&](const char* key) {
      const auto it = options->find(key);
      return it != options->end() && truthy(*it);
    };
    inputs.options.weighted = flag("weighted");
    inputs.options.allowRepeats = flag("allowRepeats");
    const auto count = options->find("winnerCount");
    if (count != options->end() && count->is_number() && std::isfinite(jsonNumber(*count))) {
      inputs.options.winnerCount = std::max(1.0, std::floor(jsonNumber(*count)));
    }
  }
  inputs.names = readTexts(value, "names");
  inputs.teamCount = readNumber(value, "teamCount").value_or(1);
  inputs.items = readTexts(value, "items");
  inputs.sampleSize = readNumber(value, "sampleSize");
  return inputs;
}

std::string verdictJson(const RecordVerdict& verdict) {
  std::string out =
      verdict.valid ? "{\"valid\":true,\"checks\":[" : "{\"valid\":false,\"checks\":[";
  for (std::size_t i = 0; i < verdict.checks.size(); ++i) {
    const RecordCheck& c = verdict.checks[i];
    if (i > 0) out.push_back(',');
    out.append("{\"name\":");
    appendJsonString(out, c.name);
    out.append(c.passed ? ",\"passed\":true" : ",\"passed\":false");
    if (c.detail) {
      out.append(",\"detail\":");
      appendJsonString(out, *c.detail);
    }
    out.push_back('}');
  }
  out.append("]}");
  return out;
}

}  // namespace turnaki
