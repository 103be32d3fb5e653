/*
 * Vets and completes a row before it is written, with one check function for each table that
 * clients can write. A check returns nullopt to let the row pass, or a finished error response at
 * the first rule it breaks. Checks edit w.row in place, so the row to store is the one left after
 * the check has run. Service callers skip the ownership tests but still have to meet the value
 * rules. The table list attaches these functions to their tables as check and derived.
 */
#include "rest_checks.hpp"

#include <regex>

namespace turnaki {
namespace {

using nlohmann::json;

// A missing key, a null and a non-text value all give the fallback, so a type of 5 reads as "" and
// then fails the list of allowed types.
std::string string_or(const json& row, const char* key, const std::string& fallback = "") {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Matches id and owner in one query, so an item that does not exist and an item of another user
// give the same false.
bool owns_item(Connection& c, const std::string& item_id, const std::string& uid) {
  return !c.query("SELECT id FROM saved_items WHERE id = $1 AND owner_id = $2", {item_id, uid})
              .empty();
}

// The pattern is compiled once, on first use. "ab" is too short, "Anna" has a capital, "ab_1"
// passes.
const std::regex& username_rule() {
  static const std::regex r("^[a-z0-9_-]{3,20}$");
  return r;
}

// Counts bytes, not characters, so an "é" in UTF-8 uses two of the limit. Missing and non-text
// values are not reported here.
bool text_too_long(const json& row, const char* key, std::size_t max) {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() && it->get<std::string>().size() > max;
}

}  // namespace

// Tests contains before each row[column], because operator[] on a mutable JSON object would insert
// a null for a missing key and the null would then be written. The checks below keep to the same
// order.
bool RowWrite::force_caller(const char* column) {
  if (service()) return true;
  if (row.contains(column)) {
    // A null or a number in the owner column is refused just like another user's id.
    if (!row[column].is_string() || row[column] != caller.uid) return false;
  } else if (insert) {
    row[column] = caller.uid;
  }
  // Also reached by an update that leaves the column out: the stored owner stays as it is.
  return true;
}

// Answers 403, for a row this caller may not write. bad_value answers 400, for content that is
// refused from the service as well.
Response policy_violation(const TableDef& t, const std::string& why) {
  return rest_error(403, "42501",
                    "new row violates row-level security policy for table \"" + t.name + "\"", why);
}

Response bad_value(const std::string& message) { return rest_error(400, "23514", message); }

std::optional<Response> check_saved_item(RowWrite& w) {
  json& row = w.row;
  if (!w.force_caller("owner_id"))
    return policy_violation(w.table, "owner_id must be the signed-in user");
  // An update may leave type out and keep the stored one; an insert has to name it. config follows
  // the same pattern below.
  if (row.contains("type")) {
    const std::string type = string_or(row, "type");
    if (type != "wheel" && type != "slot" && type != "sheet" && type != "team")
      return bad_value("Unsupported Turnaki item type.");
  } else if (w.insert) {
    return bad_value("Unsupported Turnaki item type.");
  }
  if (row.contains("config") && !row["config"].is_object())
    return bad_value("config must be a JSON object");
  if (w.insert && !row.contains("config")) return bad_value("config must be a JSON object");
  if (w.insert && !row.contains("title")) row["title"] = "";
  if (text_too_long(row, "title", 1000) || text_too_long(row, "description", 10000) ||
      text_too_long(row, "thumbnail", 1024 * 1024))
    return bad_value("text too long");
  return std::nullopt;
}

std::optional<Response> check_item_version(RowWrite& w) {
  json& row = w.row;
  if (!w.force_caller("owner_id"))
    return policy_violation(w.table, "owner_id must be the signed-in user");
  // Makes no distinction between insert and update, unlike the other checks: the table list turns
  // updates off for item_versions.
  const std::string item = string_or(row, "item_id");
  if (item.empty()) return bad_value("item_id is required");
  if (!w.service() && !owns_item(w.db, item, w.caller.uid))
    return policy_violation(w.table, "the item belongs to someone else");
  if (!row.contains("config") || !row["config"].is_object())
    return bad_value("config must be a JSON object");
  if (!row.contains("title")) row["title"] = "";
  return std::nullopt;
}

std::optional<Response> check_share_link(RowWrite& w) {
  json& row = w.row;
  if (!w.force_caller("owner_id"))
    return policy_violation(w.table, "owner_id must be the signed-in user");
  // An update skips this block, leaving only the owner and title length rules. The columns tested
  // here, apart from title, are marked OnInsert in the table list.
  if (w.insert) {
    static const std::regex id_rule("^[A-Za-z0-9]{6,32}$");
    const std::string id = string_or(row, "id");
    // The caller chooses the id: "abc12" is one character short, "abc123" passes, "abc-123" fails
    // on the hyphen.
    if (!std::regex_match(id, id_rule))
      return bad_value("share link id must be 6 to 32 letters or digits");
    const std::string type = string_or(row, "type");
    if (type != "wheel" && type != "slot")
      return bad_value("share link type must be wheel or slot");
    if (!row.contains("snapshot") || !row["snapshot"].is_object())
      return bad_value("snapshot must be a JSON object");
    // A link may stand without an item, so a missing or null item_id needs no ownership query.
    if (row.contains("item_id") && !row["item_id"].is_null()) {
      if (!row["item_id"].is_string()) return bad_value("item_id must be text");
      if (!w.service() && !owns_item(w.db, row["item_id"], w.caller.uid))
        return policy_violation(w.table, "the item belongs to someone else");
    }
    if (!row.contains("title")) row["title"] = "";
  }
  if (text_too_long(row, "title", 1000)) return bad_value("text too long");
  return std::nullopt;
}

std::optional<Response> check_profile(RowWrite& w) {
  json& row = w.row;
  if (!w.force_caller("id"))
    return policy_violation(w.table, "a profile can only be written by its user");
  // A null username skips the pattern, so it can be written as null.
  if (row.contains("username") && !row["username"].is_null()) {
    if (!row["username"].is_string() ||
        !std::regex_match(row["username"].get<std::string>(), username_rule()))
      return bad_value(
          "Username must be 3-20 lowercase letters, numbers, hyphens, or underscores.");
  }
  if (row.contains("showcase_template_ids")) {
    const auto& s = row["showcase_template_ids"];
    // Null is stored as an empty array, so a row written here holds an array in this column and
    // not a null.
    if (s.is_null()) {
      row["showcase_template_ids"] = json::array();
    } else {
      if (!s.is_array() || s.size() > 3)
        return bad_value("showcase_template_ids holds at most 3 ids");
      for (const auto& id : s)
        if (!id.is_string() || id.get<std::string>().size() > 64)
          return bad_value("showcase ids must be texts");
    }
  }
  if (row.contains("avatar_url") && row["avatar_url"].is_string()) {
    const std::string url = row["avatar_url"];
    if (!url.empty() && url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
      return bad_value("avatar_url must be an http or https address");
  }
  if (text_too_long(row, "display_name", 200) || text_too_long(row, "bio", 2000) ||
      text_too_long(row, "avatar_url", 2048))
    return bad_value("text too long");
  return std::nullopt;
}

std::optional<Response> check_public_template(RowWrite& w) {
  json& row = w.row;
  if (!w.force_caller("created_by"))
    return policy_violation(w.table, "created_by must be the signed-in user");
  // Only a literal false gets through for ordinary users; null differs from false and is refused
  // too.
  if (!w.service() && row.contains("is_featured") && row["is_featured"] != false)
    return policy_violation(w.table, "only operators feature templates");
  if (row.contains("type")) {
    const std::string type = string_or(row, "type");
    if (type != "wheel" && type != "slot" && type != "sheet")
      return bad_value("template type must be wheel, slot or sheet");
  } else if (w.insert) {
    return bad_value("template type must be wheel, slot or sheet");
  }
  // On insert config must be there; on update it is tested only when sent.
  if ((w.insert || row.contains("config")) &&
      (!row.contains("config") || !row["config"].is_object()))
    return bad_value("config must be a JSON object");
  if (w.insert && !row.contains("title")) row["title"] = "";
  if (text_too_long(row, "title", 1000) || text_too_long(row, "description", 10000) ||
      text_too_long(row, "category", 200))
    return bad_value("text too long");
  return std::nullopt;
}

std::optional<Response> check_friendship(RowWrite& w) {
  json& row = w.row;
  if (w.insert) {
    // Has to run before requester is read below. It fills in a missing requester, and without that
    // the comparison with addressee would see "" and miss a request to oneself.
    if (!w.force_caller("requester"))
      return policy_violation(w.table, "requester must be the signed-in user");
    const std::string addressee = string_or(row, "addressee");
    const std::string requester = string_or(row, "requester");
    if (addressee.empty()) return bad_value("addressee is required");
    if (addressee == requester) return bad_value("That is you!");
    // Overwrites whatever status was sent, so a user cannot create a friendship that is already
    // accepted.
    if (!w.service()) row["status"] = "pending";
  } else if (row.contains("status") && row["status"] != "accepted" && !w.service()) {
    return policy_violation(w.table, "a request can only be accepted");
  }
  if (row.contains("status") && row["status"] != "pending" && row["status"] != "accepted")
    return bad_value("status must be pending or accepted");
  return std::nullopt;
}

// One row per pair of people, whichever of them asked first.
std::vector<std::pair<std::string, std::string>> friendship_pair_key(const json& row) {
  const std::string a = string_or(row, "requester"), b = string_or(row, "addressee");
  // Puts the smaller id first: requester "u2" with addressee "u1" gives "u1:u2", the same key as
  // the opposite request.
  return {{"pair_key", a < b ? a + ":" + b : b + ":" + a}};
}

}  // namespace turnaki
