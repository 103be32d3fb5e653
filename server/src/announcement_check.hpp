#pragma once
// The verifier's library as the announced draws use it: a posted record is checked by the same
// code as turnaki-verify. Kept in a file of its own because the verifier's hash helpers and the
// server's share names; no other server file includes the verifier's headers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turnaki {

// What an announcement fixed before the draw.
struct AnnouncedDraw {
  std::string domain;
  std::string input_digest;
  std::string witness;  // lowercase hex, as revealed
  std::string commitment;
};

struct RecordCheckResult {
  bool accepted = false;
  std::string message;       // why it was refused, in words for the organiser
  std::string verdict_json;  // the verifier's checks, when the record could be read
  std::string record_json;   // the record in its canonical text, when accepted
};

// Checks a posted body {"record":…,"inputs":…} against the announcement: the record must be a
// committed record of the announced domain, digest, witness and commitment, and every check of a
// replay against the published commitment must pass.
RecordCheckResult check_announced_record(std::string body, const AnnouncedDraw& announced);

// The input digest of a winners draw over `inputs_json` ({"entries":…,"options":…}, the record
// inputs), or nothing when the text cannot be read.
std::optional<std::string> winners_input_digest(std::string inputs_json);

bool is_draw_domain(std::string_view domain);

}  // namespace turnaki
