// Announced draws (/api/announcements): a commitment published before the draw, to a witness the
// server draws itself and keeps unseen until the organiser spins. The table's rows are never
// deleted and a field once set never changes (the migration's triggers hold that in the database
// too); the table is not reachable through the table interface at all.
#include <nlohmann/json.hpp>

#include "announcement_check.hpp"
#include "crypto.hpp"
#include "server.hpp"
#include "timefmt.hpp"

namespace turnaki {
namespace {

using nlohmann::json;

// Short ids from an alphabet without look-alike characters: 12 of 56 symbols are about 70 bits,
// far beyond guessing, and still short enough to read out or type from a QR code's caption.
constexpr std::string_view kIdAlphabet = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
// Both the generator and valid_id() use this length and the alphabet above. Changing either so
// that older ids no longer fit would make their links answer 404.
constexpr std::size_t kIdLength = 12;
// The refusal messages in announce() spell out these two limits, so the numbers and the texts have
// to change together.
constexpr std::size_t kMaxEntries = 100000;
constexpr std::int64_t kMaxWinners = 1000000;

// Includes owner_id and witness, which owner_step(), reveal() and post_record() need. A row loaded
// with these columns must go through public_view() before it is shown.
const char* const kColumns =
    "id, owner_id, domain, input_digest, winner_count, options, entries, planned_at, witness, "
    "commitment, announced_at, revealed_at, cancelled_at, record, inputs, published_at";

Response fail(int status, const std::string& message) {
  return json_response(status, {{"error", message}});
}

// Lets the router turn away malformed ids before any database query.
bool valid_id(std::string_view id) {
  return id.size() == kIdLength && id.find_first_not_of(kIdAlphabet) == std::string_view::npos;
}

// Uppercase is refused because digests are compared as text, where "AB" and "ab" differ.
bool lower_hex64(std::string_view s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

json cell_or_null(const Result& r, std::string_view column) {
  const Cell c = r.get(0, column);
  return c ? json(*c) : json(nullptr);
}

// For columns that hold JSON text: they are parsed so that they nest in the answer instead of
// appearing as quoted strings. An unset column and text that does not parse both give null.
json stored_json(const Result& r, std::string_view column) {
  const Cell c = r.get(0, column);
  if (!c) return nullptr;
  auto parsed = parse_json(*c);
  return parsed ? std::move(*parsed) : json(nullptr);
}

// The public view of a row: everything but the owner, and the witness only once revealed.
json public_view(const Result& r) {
  json out = {{"id", r.text(0, "id")},
              {"domain", r.text(0, "domain")},
              {"inputDigest", r.text(0, "input_digest")},
              {"winnerCount", std::stoll(r.text(0, "winner_count"))},
              {"commitment", r.text(0, "commitment")},
              {"announcedAt", r.text(0, "announced_at")},
              {"plannedAt", cell_or_null(r, "planned_at")},
              {"revealedAt", cell_or_null(r, "revealed_at")},
              {"cancelledAt", cell_or_null(r, "cancelled_at")},
              {"publishedAt", cell_or_null(r, "published_at")}};
  // Entries, options, witness and record are left out while unset, whereas the times above are
  // present as null.
  if (r.get(0, "entries")) out["entries"] = stored_json(r, "entries");
  if (r.get(0, "options")) out["options"] = stored_json(r, "options");
  // The test is on revealed_at, not on the witness, because the witness column is filled from the
  // moment the draw is announced.
  if (r.get(0, "revealed_at")) out["witness"] = r.text(0, "witness");
  if (r.get(0, "record")) {
    out["record"] = stored_json(r, "record");
    out["inputs"] = stored_json(r, "inputs");
  }
  return out;
}

// Gives an empty result for an unknown id, which callers must check before reading row 0. Steps
// also call it after an update, to answer with what is stored.
Result load(Connection& c, const std::string& id) {
  return c.query(std::string("SELECT ") + kColumns + " FROM announcements WHERE id = $1", {id});
}

// The signed-in organiser, from the bearer token of a session that is still open.
std::optional<Caller> organiser(App& app, const Request& req, Response& failure) {
  // On any refusal the answer is placed in `failure` and nothing is returned, so callers send
  // `failure` as it stands.
  auto caller = app.identify(req, failure, false);
  if (!caller) return std::nullopt;
  if (caller->role != Role::Authenticated) {
    failure = fail(401, "Sign in to announce and run a draw.");
    return std::nullopt;
  }
  auto conn = app.db().acquire();
  // The token alone is not enough: its session row must still exist and belong to the same user.
  // Deleting the row, as a ban does, therefore shuts out a token that would otherwise still be
  // accepted.
  if (conn->query("SELECT id FROM sessions WHERE id = $1 AND user_id = $2",
                  {caller->session_id, caller->uid})
          .empty()) {
    failure = fail(401, "Sign in again to announce and run a draw.");
    return std::nullopt;
  }
  return caller;
}

// Checks the whole request first, then counts it against the limit, and only then draws the
// witness and stores the row. The answer carries the commitment but not the witness.
Response announce(App& app, Request& req) {
  Response failure;
  const auto who = organiser(app, req, failure);
  if (!who) return failure;
  const auto body = parse_json(req.body);
  if (!body || !body->is_object()) return fail(400, "Send the announcement as a JSON object.");
  const json& b = *body;
  // value() gives null for a missing key, so the type test comes out false and b["domain"] is not
  // read. That matters because operator[] on a const object requires the key to exist.
  const std::string domain =
      b.value("domain", json()).is_string() ? b["domain"].get<std::string>() : std::string();
  if (!is_draw_domain(domain)) return fail(400, "Name the kind of draw (domain) to announce.");
  const std::string digest = b.contains("inputDigest") && b["inputDigest"].is_string()
                                 ? b["inputDigest"].get<std::string>()
                                 : std::string();
  if (!lower_hex64(digest)) return fail(400, "The input digest must be 64 lowercase hex digits.");
  const json count = b.value("winnerCount", json());
  // 5.0 and "5" are refused as not being integers. An unsigned number too large for 64 signed bits
  // turns negative in the conversion and fails the lower bound.
  if (!count.is_number_integer() || count.get<std::int64_t>() < 1 ||
      count.get<std::int64_t>() > kMaxWinners)
    return fail(400, "The winner count must be a whole number from 1 to 1,000,000.");
  std::optional<std::string> planned;
  if (b.contains("plannedAt") && !b["plannedAt"].is_null()) {
    // The time is parsed and written out again, so the row holds the server's own format whichever
    // accepted form was sent. A missing or null time leaves the column unset.
    const auto when = b["plannedAt"].is_string()
                          ? parse_timestamp(b["plannedAt"].get<std::string>())
                          : std::nullopt;
    if (!when) return fail(400, "The planned draw time must be a date and time (ISO 8601).");
    planned = format_timestamp(*when);
  }
  std::optional<std::string> entries;
  std::optional<std::string> options;
  if (b.contains("entries") && !b["entries"].is_null()) {
    const json& e = b["entries"];
    // winners_input_digest() computes digests for the winners domain only, so a list for another
    // kind of draw could not be checked against its digest.
    if (domain != "turnaki/winners/v1")
      return fail(400, "An entry list can be published with a winners draw only.");
    if (!e.is_array() || e.empty()) return fail(400, "Announce a draw with at least one entry.");
    if (e.size() > kMaxEntries) return fail(413, "An announcement can list up to 100,000 entries.");
    const json o = b.value("options", json::object());
    if (!o.is_object()) return fail(400, "The options must be an object.");
    // The options are rebuilt from three known fields, and others are dropped. Only a literal true
    // switches a flag on, so "weighted": 1 counts as false. The winner count comes from the top
    // level of the request, whatever the options say.
    const json opts = {{"weighted", o.value("weighted", json(false)) == json(true)},
                       {"winnerCount", count},
                       {"allowRepeats", o.value("allowRepeats", json(false)) == json(true)}};
    const auto given = winners_input_digest(json{{"entries", e}, {"options", opts}}.dump());
    // The published list must be the one the digest stands for, or the page would mislead.
    if (!given || *given != digest)
      return fail(400, "The entries and options do not give this input digest.");
    // What is stored is the same list and the same rebuilt options that the digest was just
    // checked against.
    entries = e.dump();
    options = opts.dump();
  }
  // Counted per user and placed after the checks, so a refused request does not use up the
  // allowance.
  if (!app.rate_limit("announce:" + who->uid, 60, 3600))
    return fail(429, "Too many announcements. Try again later.");

  // The witness comes from the system's secure source after the entries are fixed, and nobody
  // sees it until the reveal.
  const std::string witness_bytes = random_bytes(32);
  // The hash is taken over the 32 raw bytes, not over their hex text. Anyone recomputing the
  // commitment must first decode the 64 hex digits of the revealed witness.
  const std::string commitment = to_hex(sha256(witness_bytes));
  const std::string now = now_timestamp();
  // Tries up to four ids, attempts 0 to 3. The witness, commitment and time stay the same across
  // attempts; only the id is drawn again.
  for (int attempt = 0;; ++attempt) {
    const std::string id = random_from_alphabet(kIdAlphabet, kIdLength);
    try {
      auto conn = app.db().acquire();
      conn->query(
          "INSERT INTO announcements (id, owner_id, domain, input_digest, winner_count, options, "
          "entries, planned_at, witness, commitment, announced_at) VALUES ($1, $2, $3, $4, $5, $6, "
          "$7, $8, $9, $10, $11)",
          {id, who->uid, domain, digest, count.get<std::int64_t>(),
           options ? Param(*options) : Param(nullptr), entries ? Param(*entries) : Param(nullptr),
           planned ? Param(*planned) : Param(nullptr), to_hex(witness_bytes), commitment, now});
      return json_response(201, {{"id", id}, {"commitment", commitment}, {"announcedAt", now}});
    } catch (const DbError& e) {
      // 23505 is the SQLSTATE for a unique violation. Any other error, or a fourth collision, goes
      // on to the caller.
      if (e.code() != "23505" || attempt >= 3) throw;  // an id taken: draw another
    }
  }
}

Response show(App& app, const std::string& id) {
  auto conn = app.db().acquire();
  const Result r = load(*conn, id);
  if (r.empty()) return fail(404, "There is no announced draw with this link.");
  auto res = json_response(200, public_view(r));
  // The same link changes its answer when the draw is revealed, cancelled or published, so a
  // cached copy would soon be out of date.
  res.set("Cache-Control", "no-store");
  return res;
}

// Runs an owner's step on the row inside one transaction; `step` sees the row and answers.
template <typename Step>
Response owner_step(App& app, Request& req, const std::string& id, Step&& step) {
  Response failure;
  const auto who = organiser(app, req, failure);
  if (!who) return failure;
  // The row is read inside the transaction that also runs the step, and its owner is checked
  // before the step sees it. A refusal is an ordinary return value and not an exception, so steps
  // must make their checks before they write.
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    const Result r = load(c, id);
    if (r.empty()) return fail(404, "There is no announced draw with this link.");
    if (r.text(0, "owner_id") != who->uid)
      return fail(403, "Only the organiser who announced this draw can do that.");
    return step(c, r);
  });
}

Response reveal(App& app, Request& req, const std::string& id) {
  return owner_step(app, req, id, [&](Connection& c, const Result& r) -> Response {
    // Revealed once; every later call gets the same witness and time, never a new one.
    if (!r.get(0, "revealed_at")) {
      // Cancellation is looked at only while the witness is unrevealed. A draw cancelled after its
      // reveal still answers with the witness, which is public by then.
      if (r.get(0, "cancelled_at"))
        return fail(409, "This draw was cancelled; its witness is not revealed.");
      const std::string now = now_timestamp();
      // The IS NULL condition keeps the first reveal time if another request got there first. The
      // row is then loaded again so that the answer shows the stored time, not this call's own
      // `now`.
      c.query("UPDATE announcements SET revealed_at = $2 WHERE id = $1 AND revealed_at IS NULL",
              {id, now});
      const Result again = load(c, id);
      return json_response(200, {{"witness", again.text(0, "witness")},
                                 {"revealedAt", again.text(0, "revealed_at")}});
    }
    return json_response(
        200, {{"witness", r.text(0, "witness")}, {"revealedAt", r.text(0, "revealed_at")}});
  });
}

Response post_record(App& app, Request& req, const std::string& id) {
  return owner_step(app, req, id, [&](Connection& c, const Result& r) -> Response {
    // The order decides which refusal is given: a published record comes first, then a
    // cancellation, then a missing reveal. A cancelled draw takes no record even if its witness
    // was revealed.
    if (r.get(0, "record"))
      return fail(409, "This draw's record is already published; it cannot be replaced.");
    if (r.get(0, "cancelled_at")) return fail(409, "This draw was cancelled.");
    if (!r.get(0, "revealed_at")) return fail(409, "Reveal the witness before posting the record.");
    const AnnouncedDraw announced{.domain = r.text(0, "domain"),
                                  .input_digest = r.text(0, "input_digest"),
                                  .witness = r.text(0, "witness"),
                                  .commitment = r.text(0, "commitment")};
    const RecordCheckResult checked = check_announced_record(req.body, announced);
    if (!checked.accepted) {
      json out = {{"error", checked.message}};
      // The verdict text is empty when the record could not be read; in that case the answer
      // carries the message alone.
      if (auto verdict = parse_json(checked.verdict_json)) out["verdict"] = std::move(*verdict);
      return json_response(422, out);
    }
    const auto body = parse_json(req.body);
    // The inputs are stored as they were posted, re-serialised as JSON, while the record is stored
    // in the text the checker wrote.
    const json inputs = body && body->is_object() ? body->value("inputs", json()) : json();
    const std::string now = now_timestamp();
    // The IS NULL condition repeats the check above within the statement, so a record already in
    // the row is not overwritten.
    c.query(
        "UPDATE announcements SET record = $2, inputs = $3, published_at = $4 WHERE id = $1 AND "
        "record IS NULL",
        {id, checked.record_json, inputs.dump(), now});
    return json_response(200, public_view(load(c, id)));
  });
}

// Allowed before and after the reveal, but not once a record is published. Cancelling again is no
// error and returns the time of the first cancellation.
Response cancel(App& app, Request& req, const std::string& id) {
  return owner_step(app, req, id, [&](Connection& c, const Result& r) -> Response {
    if (r.get(0, "record"))
      return fail(409, "This draw has taken place and its record is published; it stays as it is.");
    if (!r.get(0, "cancelled_at")) {
      c.query("UPDATE announcements SET cancelled_at = $2 WHERE id = $1 AND cancelled_at IS NULL",
              {id, now_timestamp()});
    }
    return json_response(200, {{"cancelledAt", load(c, id).text(0, "cancelled_at")}});
  });
}

}  // namespace

// `sub` is the path after the announcements prefix. Empty or "/" announces a draw, "/ID" shows
// one, and "/ID/reveal", "/ID/record" and "/ID/cancel" run the owner's steps.
Response handle_announcements(App& app, Request& req, const std::string& sub) {
  if (sub.empty() || sub == "/") {
    if (req.method != "POST") return fail(405, "Use POST to announce a draw.");
    return announce(app, req);
  }
  if (sub[0] != '/') return fail(404, "Not found");
  const std::string rest = sub.substr(1);
  const auto slash = rest.find('/');
  const std::string id = rest.substr(0, slash);
  // "/ID/reveal" gives the action "reveal". "/ID" and "/ID/" both give an empty action and show
  // the draw.
  const std::string action = slash == std::string::npos ? "" : rest.substr(slash + 1);
  if (!valid_id(id)) return fail(404, "There is no announced draw with this link.");
  if (action.empty()) {
    if (req.method != "GET" && req.method != "HEAD")
      return fail(405, "An announced draw is never changed or deleted.");
    return show(app, id);
  }
  // The method is tested before the action's name, so a GET on an unknown action gets 405 and a
  // POST gets 404.
  if (req.method != "POST") return fail(405, "Use POST.");
  if (action == "reveal") return reveal(app, req, id);
  if (action == "record") return post_record(app, req, id);
  if (action == "cancel") return cancel(app, req, id);
  return fail(404, "Not found");
}

}  // namespace turnaki
