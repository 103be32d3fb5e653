/*
 * Decides whether a posted draw record belongs to an announcement, and computes the digest that a
 * published entry list must match. Both paths read JSON through CaseReader and report unreadable
 * text in their result instead of throwing. A record is compared with the announced values, then
 * replayed by verifyDraw, and is accepted only if both agree.
 */
#include "announcement_check.hpp"

#include "case_reader.hpp"
#include "json_reader.hpp"
#include "record.hpp"
#include "verify.hpp"

namespace turnaki {

bool is_draw_domain(std::string_view domain) {
  return domain == kWinnersDomain || domain == kTeamsDomain || domain == kShuffleDomain ||
         domain == kSampleDomain;
}

// Returns nothing both for text that cannot be read and for inputs that have no canonical lines.
std::optional<std::string> winners_input_digest(std::string inputs_json) {
  try {
    CaseReader reader;
    const ReplayInputs inputs = reader.inputs(inputs_json);
    const auto lines = canonicalLines(kWinnersDomain, inputs);
    if (!lines) return std::nullopt;
    return inputDigest(kWinnersDomain, *lines);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

RecordCheckResult check_announced_record(std::string body, const AnnouncedDraw& announced) {
  RecordCheckResult out;
  BatchCase posted;
  try {
    CaseReader reader;
    posted = reader.batchCase(body);
  } catch (const std::exception& e) {
    out.message = std::string("The record cannot be read: ") + e.what();
    return out;
  }
  if (!posted.inputs) {
    out.message = "Post the record together with the inputs it was drawn from.";
    return out;
  }
  const DrawRecord& record = posted.record;
  // Each of these alone would let a record from another draw stand in for this one.
  if (record.assurance != "committed") {
    out.message = "The record must claim the committed assurance of an announced draw.";
  } else if (record.domain != announced.domain) {
    out.message = "The record is not a draw of the announced kind.";
  } else if (record.inputDigest != announced.input_digest) {
    out.message = "The record was not drawn from the announced entries.";
  } else if (record.witness != announced.witness) {
    out.message = "The record was not drawn with this announcement's witness.";
  } else if (record.commitment != announced.commitment) {
    out.message = "The record does not carry this announcement's commitment.";
  }
  // The replay runs even after a mismatch above, so the caller gets the verifier's checks along
  // with the refusal.
  const RecordVerdict verdict = verifyDraw(record, *posted.inputs, announced.commitment);
  out.verdict_json = verdictJson(verdict);
  // A mismatch found above decides the answer, even when the record replays correctly by itself.
  if (!out.message.empty()) return out;
  if (!verdict.valid) {
    out.message = "The record does not replay from the revealed witness and the announced entries.";
    return out;
  }
  out.accepted = true;
  // Written from the parsed record, so the posted spacing and layout are not carried over.
  out.record_json = recordJson(record);
  return out;
}

}  // namespace turnaki
