// Integrity checks and replays of draw records, as a verdict of named checks.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "draws.hpp"
#include "js_value.hpp"
#include "record.hpp"

namespace turnaki {

struct RecordCheck {
  std::string_view name;  // one of the fixed check names
  bool passed = false;
  std::optional<std::string> detail;

  bool operator==(const RecordCheck&) const = default;
};

struct RecordVerdict {
  bool valid = false;
  std::vector<RecordCheck> checks;
};

// What a replay needs; each domain reads its own fields. Missing lists are empty, a missing team
// count is 1, and a missing sample size means the sample cannot be replayed.
struct ReplayInputs {
  std::vector<DrawEntry> entries;
  WinnerOptions options;
  std::vector<std::string> names;
  double teamCount = 1;
  std::vector<std::string> items;
  std::optional<double> sampleSize;

  bool operator==(const ReplayInputs&) const = default;
};

bool isCompatibleEngine(const DrawRecord& record);
RecordVerdict checkRecordIntegrity(const DrawRecord& record);
RecordVerdict verifyDraw(const DrawRecord& record, const ReplayInputs& inputs,
                         const std::optional<std::string>& publishedCommitment = std::nullopt);

// The same into `verdict`, reusing the room its checks already have.
void verifyDrawInto(RecordVerdict& verdict, const DrawRecord& record, const ReplayInputs& inputs,
                    const std::optional<std::string>& publishedCommitment = std::nullopt);

// Asks for the memory a replay of the record reads: a record and its inputs are spread over a
// handful of heap blocks, which a run over many records finds out of cache.
void prefetchReplay(const DrawRecord& record, const ReplayInputs& inputs);

// Verifies a run of records held in memory (each element with `record` and `inputs`), handing
// each verdict to `done` in order (valid only during the call). The next record's memory is asked
// for while one replays, so a long run does not wait on memory for every record, and the verdicts
// share one list of checks.
template <typename Cases, typename Done>
void verifyDraws(const Cases& cases, Done&& done) {
  RecordVerdict verdict;
  const auto end = std::end(cases);
  auto it = std::begin(cases);
  if (it != end) prefetchReplay(it->record, it->inputs);
  for (; it != end; ++it) {
    if (const auto next = std::next(it); next != end) prefetchReplay(next->record, next->inputs);
    verifyDrawInto(verdict, it->record, it->inputs);
    done(static_cast<const RecordVerdict&>(verdict));
  }
}

// Canonical lines and outcome texts of a replay under the record's domain; no value for a domain
// without a registered replay. Draw errors propagate as DrawError.
std::optional<std::vector<std::string>> canonicalLines(std::string_view domain,
                                                       const ReplayInputs& inputs);
std::vector<std::string> replayOutcome(std::string_view domain, ByteView witness,
                                       const ReplayInputs& inputs);

// Replay inputs from any JSON value, taken as given: entries need a text id and text, a weight
// and the counts count only when they are numbers, list elements turn into text, the option flags
// are on only when exactly true. Anything else is left out.
ReplayInputs parseReplayInputs(const Json& value);

// The verdict as JSON: {"valid":…,"checks":[{"name":…,"passed":…,"detail":…}]}.
std::string verdictJson(const RecordVerdict& verdict);
// The same at the end of `out`.
void appendVerdictJson(std::string& out, const RecordVerdict& verdict);

}  // namespace turnaki
