// Accounts under /auth/v1: sign-up, password sign-in, refresh with rotation, e-mail links
// (implicit and PKCE), recovery, e-mail and password change, sign-out, OpenID Connect sign-in
// and deletion with the service key.
#include <iostream>
#include <string_view>

#include "crypto.hpp"
#include "jwt.hpp"
#include "net_fetch.hpp"
#include "server.hpp"
#include "timefmt.hpp"

namespace turnaki {
namespace {

using nlohmann::json;

// Answers account requests by looking the path up in a route table, checking the caller's key
// unless the route is open, parsing the body and calling one handler. The ways to sign in end in
// issue_session, which writes the session and refresh token rows and signs the access token.
// E-mail links and PKCE codes are rows of one table, found by digest and deleted on use; a link
// becomes either a session or a short-lived code to exchange for one. The session row is the
// shared state: refresh tokens are looked up by joining to it and signed-in calls check that it
// exists, so deleting it ends both.
constexpr std::int64_t kLinkSeconds = 3600;
// Sign-up links and both links of an e-mail change live this long, 86400 s or 24 hours; magic
// links and recovery links get the one hour above.
constexpr std::int64_t kSignupLinkSeconds = 86400;
// A PKCE code only has to survive the redirect back to the client, which then exchanges it in
// token_pkce. Issued at second 1000 it carries 1300, is still taken at 1300 and is refused from
// 1301.
constexpr std::int64_t kCodeSeconds = 300;

// Sends the code and the text twice each, under code and error_code and under msg and message, so
// a client that reads either name finds them.
Response auth_error(int status, const std::string& code, const std::string& msg) {
  auto r =
      json_response(status, {{"code", code}, {"error_code", code}, {"msg", msg}, {"message", msg}});
  r.set("X-Supabase-Api-Version", "2024-01-01");
  return r;
}

Response auth_json(int status, const json& body) {
  auto r = json_response(status, body);
  r.set("X-Supabase-Api-Version", "2024-01-01");
  // These replies can carry access and refresh tokens or personal data, so no cache may keep a
  // copy.
  r.set("Cache-Control", "no-store");
  return r;
}

// Whole seconds, rounded down: 1999999 microseconds give 1. Token expiry columns and JWT times use
// this unit, while the created_at and updated_at columns hold now_timestamp text; the two must not
// be compared.
std::int64_t now_seconds() { return now_micros() / 1000000; }

// A shape check, not proof that the mailbox exists. Callers pass the address already trimmed and
// lowercased, because accounts are looked up by exact match on the email column.
bool valid_email(const std::string& e) {
  if (e.size() < 3 || e.size() > 254) return false;
  const auto at = e.find('@');
  // Exactly one '@', with something before it: a second one anywhere after the first fails the
  // check.
  if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
  const auto domain = e.substr(at + 1);
  // The domain needs a dot that is neither its first nor its last character. "b.c" passes with its
  // three characters; "b", ".bc" and "bc." do not.
  if (domain.size() < 3 || domain.find('.') == std::string::npos || domain.front() == '.' ||
      domain.back() == '.')
    return false;
  // Refuses blanks, control characters and the punctuation that mail headers use around addresses,
  // since the value is later used as a recipient. The loop variable is unsigned on purpose: as a
  // signed char, bytes from 0x80 up would be negative and count as <= 0x20, which would refuse
  // non-ASCII letters.
  for (const unsigned char c : e)
    if (c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' ||
        c == ';' || c == ':' || c == '\\' || c == '"' || c == '[' || c == ']')
      return false;
  return true;
}

// Refresh tokens, link tokens, PKCE codes and OAuth states are stored and searched only in this
// form. The plain value leaves with the reply, mail or redirect and can't be read back from the
// tables. Changing the digest would make the rows already stored impossible to find.
std::string token_digest(const std::string& token) { return to_hex(sha256(token)); }

// Gives the fallback for a NULL column and for text that isn't JSON. The false argument makes the
// parser return a discarded value instead of throwing, so one damaged row doesn't break the
// request. The type isn't checked: valid JSON that is no object comes back as it is.
json parse_or(const Cell& text, json fallback) {
  if (!text) return fallback;
  auto j = json::parse(*text, nullptr, false);
  return j.is_discarded() ? fallback : j;
}

// ---- users --------------------------------------------------------------------------------

const char* kUserColumns =
    "id, email, password_hash, email_confirmed_at, new_email, user_metadata, app_metadata, "
    "is_anonymous, last_sign_in_at, created_at, updated_at";

// One users row in memory. A lookup without a hit returns it with found still false and empty
// strings, so callers test found before they use the id. An empty confirmed_at means the address
// has not been confirmed, and new_email is set while a change waits for its links.
struct User {
  std::string id, email, password_hash, created_at, updated_at;
  Cell confirmed_at, new_email, last_sign_in_at;
  json user_metadata = json::object(), app_metadata = json::object();
  bool found = false;
};

// Reads row 0 by column name, so a column added here must also be added to kUserColumns, which
// both lookups below share.
User user_from(const Result& r) {
  User u;
  if (r.empty()) return u;
  u.found = true;
  u.id = r.text(0, "id");
  u.email = r.text(0, "email");
  u.password_hash = r.text(0, "password_hash");
  u.confirmed_at = r.get(0, "email_confirmed_at");
  u.new_email = r.get(0, "new_email");
  u.last_sign_in_at = r.get(0, "last_sign_in_at");
  u.created_at = r.text(0, "created_at");
  u.updated_at = r.text(0, "updated_at");
  u.user_metadata = parse_or(r.get(0, "user_metadata"), json::object());
  u.app_metadata = parse_or(r.get(0, "app_metadata"), json::object());
  return u;
}

User user_by_id(Connection& c, const std::string& id) {
  return user_from(
      c.query(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = $1", {id}));
}

// Compares the address exactly as given; the handlers lowercase and trim their input before they
// come here.
User user_by_email(Connection& c, const std::string& email) {
  return user_from(
      c.query(std::string("SELECT ") + kUserColumns + " FROM users WHERE email = $1", {email}));
}

// Builds the user object sent to clients. It runs its own query for the identities, so it needs a
// connection and must be called while those rows still exist. The password hash is left out.
json user_json(Connection& c, const User& u) {
  json identities = json::array();
  std::vector<std::string> providers;
  const auto ids = c.query(
      "SELECT id, provider, provider_id, identity_data, created_at, updated_at FROM identities "
      "WHERE user_id = $1 ORDER BY created_at",
      {u.id});
  // The identity rows have no sign-in time or address of their own in this query, so those two
  // fields are filled from the user.
  for (std::size_t i = 0; i < ids.rows.size(); ++i) {
    const std::string provider = ids.text(i, "provider");
    providers.push_back(provider);
    identities.push_back(
        {{"identity_id", ids.text(i, "id")},
         {"id", ids.text(i, "provider_id")},
         {"user_id", u.id},
         {"identity_data", parse_or(ids.get(i, "identity_data"), json::object())},
         {"provider", provider},
         {"last_sign_in_at", u.last_sign_in_at ? json(*u.last_sign_in_at) : json()},
         {"created_at", ids.text(i, "created_at")},
         {"updated_at", ids.text(i, "updated_at")},
         {"email", u.email}});
  }
  // Works on a copy and overwrites the stored provider fields with what the identity rows say, so
  // a provider linked later shows up without touching app_metadata. With an email identity and a
  // younger google one, provider is "email" and providers is ["email","google"]. Without
  // identities both fall back to "email".
  json app = u.app_metadata;
  app["provider"] = providers.empty() ? "email" : providers.front();
  app["providers"] = providers.empty() ? json::array({"email"}) : json(providers);
  json j = {{"id", u.id},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", u.email},
            {"email_confirmed_at", u.confirmed_at ? json(*u.confirmed_at) : json()},
            {"confirmed_at", u.confirmed_at ? json(*u.confirmed_at) : json()},
            {"phone", ""},
            {"last_sign_in_at", u.last_sign_in_at ? json(*u.last_sign_in_at) : json()},
            {"app_metadata", app},
            {"user_metadata", u.user_metadata},
            {"identities", identities},
            {"created_at", u.created_at},
            {"updated_at", u.updated_at},
            {"is_anonymous", false}};
  if (u.new_email) j["new_email"] = *u.new_email;
  return j;
}

// The user fields a caller may set at sign-up or with PUT /user: plain JSON, size-capped.
json clean_metadata(const json& in) {
  // Oversized input is dropped whole, not cut: an object that dumps to 16384 bytes is kept, one of
  // 16385 becomes {}. Callers get no error, so a sign-up goes on with empty metadata and a PUT
  // changes nothing.
  if (!in.is_object() || in.dump().size() > 16 * 1024) return json::object();
  return in;
}

// Writes the account and its first identity as two inserts, so it must run inside the caller's
// transaction; otherwise a failure between them leaves an account without an identity. An empty
// hash is stored as NULL, for accounts made by a link or by the provider. It doesn't look for an
// existing address; callers do that first.
std::string create_user(Connection& c, const std::string& email, const std::string& hash,
                        const json& metadata, bool confirmed, const std::string& provider,
                        const std::string& provider_id, const json& identity_data) {
  const std::string id = random_uuid();
  const std::string now = now_timestamp();
  c.query(
      "INSERT INTO users (id, email, password_hash, email_confirmed_at, user_metadata, "
      "app_metadata, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $7)",
      {id, email, hash.empty() ? Param(nullptr) : Param(hash),
       confirmed ? Param(now) : Param(nullptr), metadata.dump(),
       json{{"provider", provider}, {"providers", {provider}}}.dump(), now});
  // For e-mail accounts the caller passes an empty provider_id and the user's own id takes its
  // place. For google it is the provider's sub, which oauth_callback searches for at the next
  // sign-in.
  c.query(
      "INSERT INTO identities (id, user_id, provider, provider_id, identity_data, created_at, "
      "updated_at) VALUES ($1, $2, $3, $4, $5, $6, $6)",
      {random_uuid(), id, provider, provider_id.empty() ? id : provider_id, identity_data.dump(),
       now});
  return id;
}

// ---- sessions -----------------------------------------------------------------------------

json issue_session(App& app, Connection& c, const User& u, const std::string& session_id_in,
                   const std::string& method) {
  // Every way in (password, link, refresh, provider) ends here, so a ban holds for all of them.
  if (const auto b = u.app_metadata.find("banned_until");
      b != u.app_metadata.end() && b->is_string() && b->get<std::string>() > now_timestamp())
    throw UserBanned();
  const std::string now = now_timestamp();
  std::string session_id = session_id_in;
  // An empty id starts a new session; token_refresh passes the existing one, so the session keeps
  // its id across refreshes and ending it ends the whole chain of tokens.
  if (session_id.empty()) {
    session_id = random_uuid();
    c.query("INSERT INTO sessions (id, user_id, created_at, updated_at) VALUES ($1, $2, $3, $3)",
            {session_id, u.id, now});
  } else {
    c.query("UPDATE sessions SET updated_at = $2 WHERE id = $1", {session_id, now});
  }
  c.query("UPDATE users SET last_sign_in_at = $2 WHERE id = $1", {u.id, now});
  // Only the digest is stored, so this reply is the one place where the client can get the refresh
  // token. The row ties it to the session, and token_refresh finds it through that session alone.
  const std::string refresh =
      random_from_alphabet("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 40);
  c.query("INSERT INTO refresh_tokens (token_hash, session_id, created_at) VALUES ($1, $2, $3)",
          {token_digest(refresh), session_id, now});
  const std::int64_t iat = now_seconds();
  // With a lifetime of 3600 and a sign-in at second 1000, exp is 4600. The same value goes into
  // the token and into expires_at, so client and server agree on when to refresh.
  const std::int64_t exp = iat + app.cfg().token_lifetime;
  // session_caller later reads role, session_id and sub from these claims, so renaming one here
  // would lock signed-in callers out of /user and /logout.
  const json claims = {{"iss", app.cfg().public_url + "/auth/v1"},
                       {"sub", u.id},
                       {"aud", "authenticated"},
                       {"exp", exp},
                       {"iat", iat},
                       {"email", u.email},
                       {"phone", ""},
                       {"app_metadata", {{"provider", "email"}}},
                       {"user_metadata", u.user_metadata},
                       {"role", "authenticated"},
                       {"aal", "aal1"},
                       {"amr", json::array({{{"method", method}, {"timestamp", iat}}})},
                       {"session_id", session_id},
                       {"is_anonymous", false}};
  // Read again because the UPDATE above changed last_sign_in_at; the u passed in still holds the
  // earlier time.
  User fresh = user_by_id(c, u.id);
  return {{"access_token", jwt_sign(claims, app.secrets().jwt_secret)},
          {"token_type", "bearer"},
          {"expires_in", app.cfg().token_lifetime},
          {"expires_at", exp},
          {"refresh_token", refresh},
          {"user", user_json(c, fresh)}};
}

// The signed-in caller of /user and /logout: a valid token whose session still exists.
struct SessionCaller {
  User user;
  std::string session_id;
};

std::optional<SessionCaller> session_caller(App& app, Connection& c, const Request& req,
                                            Response& failure) {
  // identify makes the first check and fills failure on refusal. The token is then verified again
  // here because the claims themselves are needed below, above all session_id.
  if (!app.identify(req, failure)) return std::nullopt;
  std::string bearer;
  // The scheme name is matched in any case. substr(0, 7) is fine on a shorter or empty header,
  // since it just returns what is there, and the second substr runs only after all seven
  // characters matched.
  if (const auto a = req.header("authorization"); lower(a.substr(0, 7)) == "bearer ")
    bearer = trim(a.substr(7));
  const auto t = jwt_verify(bearer, app.secrets().jwt_secret, now_seconds());
  // A correctly signed token with another role is refused as well, because it stands for no
  // signed-in user; it gets the same text as a bad signature. Only expiry has its own message,
  // which tells a client to refresh.
  if (t.error != JwtError::None || t.claims.value("role", "") != "authenticated") {
    failure = auth_error(403, "bad_jwt",
                         t.error == JwtError::Expired
                             ? "invalid JWT: token is expired"
                             : "invalid JWT: unable to parse or verify signature");
    return std::nullopt;
  }
  SessionCaller sc;
  sc.session_id = t.claims.value("session_id", "");
  // The signature alone isn't enough: a token can still be within its lifetime after sign-out.
  // Looking up the session row makes a logout take effect here at once. The row must also belong
  // to the user in sub, so a session id can't be combined with another account.
  const auto s = c.query("SELECT user_id FROM sessions WHERE id = $1", {sc.session_id});
  if (s.empty() || s.text(0, "user_id") != t.claims.value("sub", "")) {
    failure =
        auth_error(403, "session_not_found", "Session from session_id claim in JWT does not exist");
    return std::nullopt;
  }
  sc.user = user_by_id(c, s.text(0, "user_id"));
  if (!sc.user.found) {
    failure = auth_error(403, "user_not_found", "User from sub claim in JWT does not exist");
    return std::nullopt;
  }
  return sc;
}

// ---- e-mail links -------------------------------------------------------------------------

struct LinkOptions {
  std::string redirect_to;
  std::string code_challenge;
  std::string code_challenge_method;
  json data = json::object();
};

// Falls back to the site's own page for a missing or disallowed address instead of failing, so the
// result is never empty. consume_link and oauth_callback run the stored address through it again,
// so one taken off the allowed list in the meantime is no longer followed.
std::string redirect_target(const App& app, const std::string& asked) {
  if (!asked.empty() && app.redirect_allowed(asked)) return asked;
  return app.cfg().site_url + "/";
}

LinkOptions link_options(const App& app, const Request& req, const json& body) {
  LinkOptions o;
  // The return address comes from the request's parameters, the PKCE values from the JSON body.
  o.redirect_to = redirect_target(app, req.param("redirect_to").value_or(""));
  if (body.contains("code_challenge") && body["code_challenge"].is_string())
    o.code_challenge = body["code_challenge"];
  // Lowercased because token_pkce compares it with "s256"; a client that sends "S256" would
  // otherwise be treated as plain and fail.
  if (body.contains("code_challenge_method") && body["code_challenge_method"].is_string())
    o.code_challenge_method = lower(body["code_challenge_method"].get<std::string>());
  // An overlong challenge is dropped, not cut, since a cut one could never match its verifier. The
  // link then works as one without PKCE.
  if (o.code_challenge.size() > 128) o.code_challenge.clear();
  return o;
}

// Stores the digest of a fresh token and returns the address that holds the plain token. kind is
// what the row records and link_type what the address shows; they differ for an e-mail change,
// where two kinds share the type "email_change". Callers run it in a transaction and mail the
// result only afterwards.
std::string make_link(App& app, Connection& c, const std::string& user_id, const std::string& kind,
                      const std::string& link_type, const std::string& email, const LinkOptions& o,
                      std::int64_t lifetime) {
  const std::string token = random_hex(24);
  c.query(
      "INSERT INTO one_time_tokens (token_hash, user_id, kind, email, redirect_to, code_challenge, "
      "code_challenge_method, data, expires_at, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, "
      "$8, "
      "$9, $10)",
      {token_digest(token), user_id, kind, email, o.redirect_to,
       o.code_challenge.empty() ? Param(nullptr) : Param(o.code_challenge),
       o.code_challenge.empty() ? Param(nullptr) : Param(o.code_challenge_method), o.data.dump(),
       now_seconds() + lifetime, now_timestamp()});
  return app.cfg().public_url + "/auth/v1/verify?token=" + url_encode(token) +
         "&type=" + link_type + "&redirect_to=" + url_encode(o.redirect_to);
}

void mail_link(App& app, const std::string& to, const std::string& subject,
               const std::string& intro, const std::string& link) {
  app.send_mail(to, subject,
                intro + "\r\n\r\n" + link +
                    "\r\n\r\nIf you did not ask for this, you can ignore this message.\r\n");
}

// Link types the client sends and the token kinds that answer to them.
bool kind_matches(const std::string& type, const std::string& kind) {
  if (type == "signup") return kind == "signup";
  if (type == "magiclink" || type == "email") return kind == "magiclink" || kind == "signup";
  if (type == "recovery") return kind == "recovery";
  if (type == "email_change") return kind == "email_change_current" || kind == "email_change_new";
  return false;
}

// What consume_link found. ok stays false for an unknown, mismatched or expired token. ok together
// with email_change_pending means the link was good but must not sign anyone in yet, so callers
// test that flag before they issue a session.
struct Verified {
  bool ok = false;
  bool expired = false;
  bool email_change_pending = false;  // one of the two e-mail change links is still open
  User user;
  std::string type;
  std::string redirect_to;
  std::string code_challenge, code_challenge_method;
};

// Spends one link and applies what it proves. It issues no session: callers do that from the
// returned user, on the same connection and in the same transaction, so link and session succeed
// or fail together.
Verified consume_link(App& app, Connection& c, const std::string& token, const std::string& type) {
  Verified v;
  v.type = type;
  const auto r = c.query(
      "SELECT user_id, kind, email, redirect_to, code_challenge, code_challenge_method, data, "
      "expires_at FROM one_time_tokens WHERE token_hash = $1",
      {token_digest(token)});
  // A token sent with the wrong type is left in the table, so the right link still works.
  // redirect_to is still empty at this point, which is how verify_get knows to use the address
  // from the request.
  if (r.empty() || !kind_matches(type, r.text(0, "kind"))) return v;
  // Deleted before the expiry check, so an expired link is cleaned up on its first use. It also
  // has to come before the search for the other e-mail change link, or this row would be found as
  // still open.
  c.query("DELETE FROM one_time_tokens WHERE token_hash = $1", {token_digest(token)});
  v.redirect_to = redirect_target(app, r.text(0, "redirect_to"));
  if (std::stoll(r.text(0, "expires_at")) < now_seconds()) {
    v.expired = true;
    return v;
  }
  const std::string kind = r.text(0, "kind");
  const std::string user_id = r.text(0, "user_id");
  v.code_challenge = r.text(0, "code_challenge");
  v.code_challenge_method = r.text(0, "code_challenge_method");
  const std::string now = now_timestamp();
  // An e-mail change takes effect only when both addresses have opened their link, in whichever
  // order.
  if (kind == "email_change_current" || kind == "email_change_new") {
    const auto data = parse_or(r.get(0, "data"), json::object());
    const std::string new_email = data.value("new_email", "");
    // user_put writes the same data text, with a random nonce, into both rows of one request, so
    // equal data finds the partner. On the first click this row is gone and one is left: pending.
    // On the second click none is left and the address is changed. Altering how data is written
    // for only one of the rows would break the pairing.
    const auto open = c.query(
        "SELECT token_hash FROM one_time_tokens WHERE user_id = $1 AND kind IN "
        "('email_change_current', 'email_change_new') AND data = $2",
        {user_id, r.text(0, "data")});
    if (!open.empty()) {
      v.ok = true;
      v.email_change_pending = true;
      v.user = user_by_id(c, user_id);
      return v;
    }
    // Another account may have taken the address since the links were sent, so it is checked again
    // at the moment of the change; the link then fails.
    const User other = user_by_email(c, new_email);
    if (other.found && other.id != user_id) return v;
    // The condition on new_email makes sure the change applies only while this is still the
    // address the account is waiting for.
    c.query(
        "UPDATE users SET email = $2, new_email = NULL, email_confirmed_at = $3, updated_at = $3 "
        "WHERE id = $1 AND new_email = $2",
        {user_id, new_email, now});
  } else {
    // Opening a sign-up, magic or recovery link shows that the person reads mail at the address,
    // so each of them confirms it. IS NULL keeps the time of the first confirmation.
    c.query(
        "UPDATE users SET email_confirmed_at = $2, updated_at = $2 WHERE id = $1 AND "
        "email_confirmed_at IS NULL",
        {user_id, now});
  }
  // Read after the updates, so the session made from this user carries the new address and
  // confirmation.
  v.user = user_by_id(c, user_id);
  v.ok = v.user.found;
  return v;
}

// A PKCE authorisation code standing for a verified sign-in, exchanged at /token.
std::string make_auth_code(Connection& c, const std::string& user_id, const std::string& challenge,
                           const std::string& method, const std::string& type) {
  const std::string code = random_uuid();
  // Shares the table with e-mail links but sets its own kind and the short lifetime. An empty
  // method is stored as "plain", where token_pkce compares the verifier as it is.
  c.query(
      "INSERT INTO one_time_tokens (token_hash, user_id, kind, code_challenge, "
      "code_challenge_method, data, expires_at, created_at) VALUES ($1, $2, 'pkce', $3, $4, $5, "
      "$6, $7)",
      {token_digest(code), user_id, challenge, method.empty() ? "plain" : method,
       json{{"type", type}}.dump(), now_seconds() + kCodeSeconds, now_timestamp()});
  return code;
}

// Adds to the query and drops a fragment, since a parameter placed after '#' would belong to the
// fragment. "/x?y=1#z" with "code=5" becomes "/x?y=1&code=5"; "/x" becomes "/x?code=5". Without a
// '#', find returns npos and substr keeps the whole string.
std::string with_query(const std::string& url, const std::string& query) {
  const auto hash = url.find('#');
  std::string base = url.substr(0, hash);
  base += (base.find('?') == std::string::npos ? "?" : "&") + query;
  return base;
}

// Replaces a fragment that is already there: "/x#old" with "a=1" becomes "/x#a=1".
std::string with_fragment(const std::string& url, const std::string& fragment) {
  return url.substr(0, url.find('#')) + "#" + fragment;
}

// Takes the JSON that issue_session returns, whose times are numbers and whose tokens are strings;
// get would throw on other types. It is meant for the fragment, which browsers do not send to the
// server.
std::string session_fragment(const json& s, const std::string& type) {
  return "access_token=" + url_encode(s["access_token"].get<std::string>()) +
         "&expires_at=" + std::to_string(s["expires_at"].get<std::int64_t>()) +
         "&expires_in=" + std::to_string(s["expires_in"].get<std::int64_t>()) +
         "&refresh_token=" + url_encode(s["refresh_token"].get<std::string>()) +
         "&token_type=bearer&type=" + url_encode(type);
}

const char* kLinkExpired = "Email link is invalid or has expired";

Response verify_get(App& app, Request& req) {
  const std::string token = req.param("token").value_or("");
  const std::string type = req.param("type").value_or("");
  const std::string asked = redirect_target(app, req.param("redirect_to").value_or(""));
  auto conn = app.db().acquire();
  // Runs the transaction by hand. The commit also happens when the link was refused, so the
  // removal of an expired link is kept. On an exception the rollback undoes the removal, and the
  // link can be opened again.
  conn->begin();
  Verified v;
  json session;
  std::string code;
  try {
    v = consume_link(app, *conn, token, type);
    if (v.ok && !v.email_change_pending) {
      // A link requested with a challenge gives only a code here, and the session starts when
      // token_pkce has seen the verifier. Without a challenge the session is made at once.
      if (!v.code_challenge.empty())
        code = make_auth_code(*conn, v.user.id, v.code_challenge, v.code_challenge_method, type);
      else
        session = issue_session(app, *conn, v.user, "", "otp");
    }
    conn->commit();
  } catch (...) {
    conn->rollback();
    throw;
  }
  // The address stored with the link wins over the one in the request. The latter is used only
  // when no matching row was found.
  const std::string target = v.redirect_to.empty() ? asked : v.redirect_to;
  if (!v.ok) {
    return redirect(
        with_fragment(target, "error=access_denied&error_code=otp_expired&error_description=" +
                                  url_encode(kLinkExpired)));
  }
  if (v.email_change_pending) {
    return redirect(
        with_fragment(target, "message=" + url_encode("Confirmation link accepted. Please proceed "
                                                      "to confirm link sent to the other email")));
  }
  // The code goes into the query, where the site's server can read it too, and is of use only with
  // the verifier. The tokens go into the fragment.
  if (!code.empty()) return redirect(with_query(target, "code=" + url_encode(code)));
  return redirect(with_fragment(target, session_fragment(session, type)));
}

Response verify_post(App& app, const json& body) {
  const std::string type = body.value("type", "");
  // Either field carries the token as it stands in the mailed address, and consume_link makes the
  // digest itself. token_hash is preferred when both are sent.
  std::string token = body.contains("token_hash") && body["token_hash"].is_string()
                          ? body["token_hash"].get<std::string>()
                          : "";
  if (token.empty() && body.contains("token") && body["token"].is_string()) token = body["token"];
  if (token.empty())
    return auth_error(400, "validation_failed", "Verify requires a token or a token hash");
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    const Verified v = consume_link(app, c, token, type);
    if (!v.ok) return auth_error(403, "otp_expired", "Token has expired or is invalid");
    if (v.email_change_pending)
      return auth_json(
          200,
          {{"msg",
            "Confirmation link accepted. Please proceed to confirm link sent to the other email"},
           {"code", 200}});
    return auth_json(200, issue_session(app, c, v.user, "", "otp"));
  });
}

// ---- handlers -----------------------------------------------------------------------------

std::optional<json> body_object(const Request& req, Response& failure) {
  // An empty body counts as {}, so the handler itself reports which field is missing. Arrays and
  // bare values are refused, because handlers look up keys without checking for an object.
  auto j = parse_json(req.body.empty() ? "{}" : req.body);
  if (!j || !j->is_object()) {
    failure = auth_error(400, "bad_json", "Could not parse request body as JSON");
    return std::nullopt;
  }
  return j;
}

// A missing field and one of the wrong type both give "", so handlers need just one check for
// empty.
std::string string_field(const json& j, const char* name) {
  const auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

Response weak_password() {
  auto r = json_response(422, {{"code", "weak_password"},
                               {"error_code", "weak_password"},
                               {"msg", "Password should be at least 6 characters."},
                               {"message", "Password should be at least 6 characters."},
                               {"weak_password", {{"reasons", {"length"}}}}});
  r.set("X-Supabase-Api-Version", "2024-01-01");
  return r;
}

// Counts bytes, not characters, and allows 6 to 256 of them. Sign-up and password change both use
// it; sign-in doesn't, where a wrong length simply fails to match.
bool password_ok(const std::string& p) { return p.size() >= 6 && p.size() <= 256; }

Response signup(App& app, Request& req, const json& body) {
  const std::string email = lower(trim(string_field(body, "email")));
  const std::string password = string_field(body, "password");
  if (!valid_email(email))
    return auth_error(400, "validation_failed", "Unable to validate email address: invalid format");
  if (!password_ok(password)) return weak_password();
  // Comes after the format checks, so a mistyped address or a short password doesn't reach the
  // sign-up limit, and before the costly password hash.
  if (!app.signup_allowed(req.remote))
    return auth_error(429, "over_request_rate_limit", "Request rate limit reached");
  const LinkOptions o = link_options(app, req, body);
  const json metadata = clean_metadata(body.value("data", json::object()));
  // Hashed before the transaction starts, which keeps the slow work out of it.
  const std::string hash = password_hash(password);
  std::string link;
  auto result = with_transaction(app.db(), [&](Connection& c) -> Response {
    if (user_by_email(c, email).found)
      return auth_error(422, "user_already_exists", "User already registered");
    const std::string id =
        create_user(c, email, hash, metadata, !app.cfg().confirm_email, "email", "",
                    {{"sub", ""}, {"email", email}, {"email_verified", false}});
    const User u = user_by_id(c, id);
    // Without e-mail confirmation the account was created as confirmed and is signed in at once.
    // Otherwise the reply is the bare user without tokens, and link is set for the mail below.
    if (!app.cfg().confirm_email) return auth_json(200, issue_session(app, c, u, "", "password"));
    link = make_link(app, c, id, "signup", "signup", email, o, kSignupLinkSeconds);
    return auth_json(200, user_json(c, u));
  });
  // link stays empty when the address was taken or no confirmation is needed. Mailing waits until
  // with_transaction has returned, so nobody gets a link whose row failed to be written.
  if (!link.empty())
    mail_link(app, email, "Confirm your signup",
              "Follow this link to confirm your Turnaki account:", link);
  return result;
}

// A wait of 0 means the length is unknown, as for the plain rate limit, and then no Retry-After
// header is sent.
Response too_many(long wait) {
  auto r = auth_error(429, "over_request_rate_limit", "Too many requests: rate limit reached");
  if (wait > 0) r.set("Retry-After", std::to_string(wait));
  return r;
}

Response token_password(App& app, Request& req, const json& body) {
  const std::string email = lower(trim(string_field(body, "email")));
  const std::string password = string_field(body, "password");
  // Wrong passwords slow down the address that sends them, for this account and for all
  // accounts, never the account itself: its owner elsewhere still signs in.
  const std::string guesses = "signin-fail:" + req.remote + ":" + email;
  const std::string sprays = "signin-fail:" + req.remote;
  if (!app.rate_limit("signin-ip:" + req.remote, 300, 300)) return too_many(0);
  // Two counters apply: one for this sender and account, one for this sender across accounts. The
  // longer wait counts, so changing the account name on each attempt doesn't avoid the second.
  if (const long wait = std::max(app.backoff_wait(guesses, 5), app.backoff_wait(sprays, 20)))
    return too_many(wait);
  User u;
  {
    // The inner block gives the connection up before the password check, which is slow by design;
    // otherwise a few sign-ins could keep the connections busy.
    auto conn = app.db().acquire();
    u = user_by_email(*conn, email);
  }
  // Hash even for unknown addresses, so the answer takes as long either way.
  const bool match = u.found ? password_verify(u.password_hash, password)
                             : (password_verify(password_hash("x"), password + "-"), false);
  if (!u.found || !match) {
    app.backoff_failed(guesses);
    app.backoff_failed(sprays);
    return auth_error(400, "invalid_credentials", "Invalid login credentials");
  }
  // Only the counter for this account is cleared. The one across accounts stays, or signing in to
  // one account now and then would reset the count of failures on others.
  app.backoff_clear(guesses);
  // Checked after the password, so only someone who knows it learns that the account exists and is
  // unconfirmed.
  if (!u.confirmed_at) return auth_error(400, "email_not_confirmed", "Email not confirmed");
  return with_transaction(app.db(), [&](Connection& c) {
    return auth_json(200, issue_session(app, c, u, "", "password"));
  });
}

Response token_refresh(App& app, const json& body) {
  const std::string refresh = string_field(body, "refresh_token");
  if (refresh.empty()) return auth_error(400, "validation_failed", "Refresh token is required");
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    // The join drops tokens whose session is gone, so after a sign-out they count as not found.
    const auto r = c.query(
        "SELECT r.session_id, r.revoked, s.user_id FROM refresh_tokens r JOIN sessions s ON s.id = "
        "r.session_id WHERE r.token_hash = $1",
        {token_digest(refresh)});
    if (r.empty())
      return auth_error(400, "refresh_token_not_found",
                        "Invalid Refresh Token: Refresh Token Not Found");
    // Rotation: the token works once. A second use means it was copied, so the whole session
    // (every token descended from the same sign-in) ends, whoever holds it.
    const auto upd =
        c.query("UPDATE refresh_tokens SET revoked = 1 WHERE token_hash = $1 AND revoked = 0",
                {token_digest(refresh)});
    // Two requests with the same token can both read revoked as 0, but the UPDATE's own condition
    // lets just one of them change the row. The other sees affected 0 and is handled as a second
    // use. Testing only the value read above would let both through.
    if (r.text(0, "revoked") != "0" || upd.affected != 1) {
      c.query("DELETE FROM sessions WHERE id = $1", {r.text(0, "session_id")});
      app.forget_sessions(r.text(0, "user_id"));
      return auth_error(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    const User u = user_by_id(c, r.text(0, "user_id"));
    if (!u.found) return auth_error(400, "user_not_found", "User not found");
    // Passing the session id keeps the session and adds a new refresh token to it, in the same
    // transaction that revoked the old one.
    return auth_json(200, issue_session(app, c, u, r.text(0, "session_id"), "token_refresh"));
  });
}

Response token_pkce(App& app, const json& body) {
  const std::string code = string_field(body, "auth_code");
  const std::string verifier = string_field(body, "code_verifier");
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    const auto r = c.query(
        "SELECT user_id, code_challenge, code_challenge_method, expires_at FROM one_time_tokens "
        "WHERE token_hash = $1 AND kind = 'pkce'",
        {token_digest(code)});
    if (r.empty())
      return auth_error(404, "flow_state_not_found",
                        "invalid flow state, no valid flow state found");
    // Removed ahead of the checks. Placed below them, the code would still be there after a wrong
    // verifier and could be tried again.
    c.query("DELETE FROM one_time_tokens WHERE token_hash = $1", {token_digest(code)});
    if (std::stoll(r.text(0, "expires_at")) < now_seconds())
      return auth_error(400, "flow_state_expired", "invalid flow state, flow state has expired");
    const std::string challenge = r.text(0, "code_challenge");
    const std::string method = r.text(0, "code_challenge_method");
    // For s256 the verifier is hashed and encoded the way the client made its challenge; any other
    // method compares the verifier itself. An empty verifier is refused whatever the method.
    const std::string computed = method == "s256" ? base64url_encode(sha256(verifier)) : verifier;
    if (verifier.empty() || !constant_time_equal(computed, challenge))
      return auth_error(400, "bad_code_verifier",
                        "code challenge does not match previously saved code verifier");
    const User u = user_by_id(c, r.text(0, "user_id"));
    if (!u.found) return auth_error(400, "user_not_found", "User not found");
    return auth_json(200, issue_session(app, c, u, "", "pkce"));
  });
}

Response otp(App& app, Request& req, const json& body) {
  const std::string email = lower(trim(string_field(body, "email")));
  if (!valid_email(email))
    return auth_error(400, "validation_failed", "Unable to validate email address: invalid format");
  // otp, recover and the e-mail change in user_put count under the same "mail:" key, so switching
  // between them gives an address no extra messages. It runs before the account lookup and so also
  // counts unknown addresses.
  if (!app.rate_limit("mail:" + email, 5, 300))
    return auth_error(429, "over_email_send_rate_limit", "Email rate limit exceeded");
  // Only a literal false turns account creation off; a missing field or another value leaves it
  // on.
  const bool create = !body.contains("create_user") || body["create_user"] != false;
  // A link that makes a new account counts against the same limits as a sign-up.
  if (create && !user_by_email(*app.db().acquire(), email).found && !app.signup_allowed(req.remote))
    return auth_error(429, "over_request_rate_limit", "Request rate limit reached");
  const LinkOptions o = link_options(app, req, body);
  const json metadata = clean_metadata(body.value("data", json::object()));
  std::string link;
  auto result = with_transaction(app.db(), [&](Connection& c) -> Response {
    // Looked up again inside the transaction, because the account may have appeared since the
    // check above. The metadata is used only for a new account; an existing user's is left alone.
    User u = user_by_email(c, email);
    if (!u.found) {
      if (!create) return auth_error(422, "otp_disabled", "Signups not allowed for otp");
      // Made without a password and unconfirmed. Opening the link confirms the address in
      // consume_link.
      const std::string id = create_user(c, email, "", metadata, false, "email", "",
                                         {{"email", email}, {"email_verified", false}});
      u = user_by_id(c, id);
    }
    link = make_link(app, c, u.id, "magiclink", "magiclink", email, o, kLinkSeconds);
    return auth_json(200, json::object());
  });
  if (!link.empty())
    mail_link(app, email, "Your sign-in link", "Follow this link to sign in to Turnaki:", link);
  return result;
}

Response recover(App& app, Request& req, const json& body) {
  const std::string email = lower(trim(string_field(body, "email")));
  if (!valid_email(email))
    return auth_error(400, "validation_failed", "Unable to validate email address: invalid format");
  if (!app.rate_limit("mail:" + email, 5, 300))
    return auth_error(429, "over_email_send_rate_limit", "Email rate limit exceeded");
  const LinkOptions o = link_options(app, req, body);
  std::string link;
  with_transaction(app.db(), [&](Connection& c) {
    const User u = user_by_email(c, email);
    // For an unknown address link stays empty and no mail is sent. The recovery link signs the
    // user in like the others, and the new password is then set with PUT /user.
    if (u.found) link = make_link(app, c, u.id, "recovery", "recovery", email, o, kLinkSeconds);
  });
  // The same answer whether or not the address has an account.
  if (!link.empty())
    mail_link(app, email, "Reset your password",
              "Follow this link to choose a new Turnaki password:", link);
  return auth_json(200, json::object());
}

Response user_get(App& app, Request& req) {
  auto conn = app.db().acquire();
  Response failure;
  const auto sc = session_caller(app, *conn, req, failure);
  if (!sc) return failure;
  return auth_json(200, user_json(*conn, sc->user));
}

Response user_put(App& app, Request& req, const json& body) {
  Response failure;
  std::optional<SessionCaller> sc;
  {
    // The caller is checked on a connection of its own, given back before the password is hashed
    // and the transaction starts.
    auto conn = app.db().acquire();
    sc = session_caller(app, *conn, req, failure);
  }
  if (!sc) return failure;
  std::string new_email;
  if (body.contains("email") && body["email"].is_string()) {
    new_email = lower(trim(body["email"].get<std::string>()));
    if (!valid_email(new_email))
      return auth_error(400, "validation_failed",
                        "Unable to validate email address: invalid format");
    // Sending the current address again is no change: it is cleared, uses up no mail allowance and
    // starts no confirmation.
    if (new_email == sc->user.email)
      new_email.clear();
    else if (!app.rate_limit("mail:" + sc->user.email, 5, 300))
      return auth_error(429, "over_email_send_rate_limit", "Email rate limit exceeded");
  }
  std::string new_hash;
  if (body.contains("password")) {
    if (!body["password"].is_string() || !password_ok(body["password"])) return weak_password();
    new_hash = password_hash(body["password"].get<std::string>());
  }
  std::vector<std::pair<std::string, std::string>> mails;  // to, link
  auto result = with_transaction(app.db(), [&](Connection& c) -> Response {
    const std::string now = now_timestamp();
    const std::string& id = sc->user.id;
    if (!new_hash.empty())
      c.query("UPDATE users SET password_hash = $2, updated_at = $3 WHERE id = $1",
              {id, new_hash, now});
    if (body.contains("data") && body["data"].is_object()) {
      json merged = sc->user.user_metadata;
      // A merge patch keeps the keys not mentioned and removes those set to null: {"a":1,"b":2}
      // with {"b":null,"c":3} gives {"a":1,"c":3}.
      merged.merge_patch(clean_metadata(body["data"]));
      c.query("UPDATE users SET user_metadata = $2, updated_at = $3 WHERE id = $1",
              {id, merged.dump(), now});
    }
    if (!new_email.empty()) {
      if (user_by_email(c, new_email).found)
        return auth_error(422, "email_exists",
                          "A user with this email address has already been registered");
      // Links from an earlier change are removed first, so only the newest pair can be opened.
      c.query(
          "DELETE FROM one_time_tokens WHERE user_id = $1 AND kind IN ('email_change_current', "
          "'email_change_new')",
          {id});
      c.query("UPDATE users SET new_email = $2, updated_at = $3 WHERE id = $1",
              {id, new_email, now});
      LinkOptions o = link_options(app, req, body);
      // The same data goes into both links, and consume_link uses it to find the partner. The
      // nonce sets this request apart from an earlier one for the same address.
      o.data = {{"new_email", new_email}, {"nonce", random_hex(8)}};
      // One link goes to the current address and one to the new, so the change needs both
      // mailboxes. users.email stays as it is until then; only new_email is set.
      mails.emplace_back(sc->user.email,
                         make_link(app, c, id, "email_change_current", "email_change",
                                   sc->user.email, o, kSignupLinkSeconds));
      mails.emplace_back(new_email, make_link(app, c, id, "email_change_new", "email_change",
                                              new_email, o, kSignupLinkSeconds));
    }
    return auth_json(200, user_json(c, user_by_id(c, id)));
  });
  // The list is empty unless the e-mail branch ran to its end, so a refused address sends nothing.
  for (const auto& [to, link] : mails)
    mail_link(
        app, to, "Confirm your email change",
        "Follow this link to confirm changing your Turnaki email address to " + new_email + ":",
        link);
  return result;
}

Response logout(App& app, Request& req) {
  Response failure;
  const std::string scope = req.param("scope").value_or("global");
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    const auto sc = session_caller(app, c, req, failure);
    if (!sc) return failure;
    // "local" ends this session and "others" ends all but this one. Any other value, including
    // none, ends all the user's sessions. Their refresh tokens stop working too, since
    // token_refresh joins to the session row.
    if (scope == "local")
      c.query("DELETE FROM sessions WHERE id = $1", {sc->session_id});
    else if (scope == "others")
      c.query("DELETE FROM sessions WHERE user_id = $1 AND id <> $2",
              {sc->user.id, sc->session_id});
    else
      c.query("DELETE FROM sessions WHERE user_id = $1", {sc->user.id});
    app.forget_sessions(sc->user.id);
    return empty_response(204);
  });
}

Response admin_get_user(App& app, Request& req, const std::string& id) {
  Response failure;
  const auto caller = app.identify(req, failure);
  if (!caller) return failure;
  // identify accepts any valid key, so the role must be tested separately. This comes before the
  // lookup, so other callers can't learn which ids exist.
  if (caller->role != Role::Service) return auth_error(403, "not_admin", "User not allowed");
  auto conn = app.db().acquire();
  const User u = user_by_id(*conn, id);
  if (!u.found) return auth_error(404, "user_not_found", "User not found");
  return auth_json(200, user_json(*conn, u));
}

Response admin_delete_user(App& app, Request& req, const std::string& id) {
  Response failure;
  const auto caller = app.identify(req, failure);
  if (!caller) return failure;
  if (caller->role != Role::Service) return auth_error(403, "not_admin", "User not allowed");
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    const User u = user_by_id(c, id);
    if (!u.found) return auth_error(404, "user_not_found", "User not found");
    // Built before the delete, because user_json queries the identities and the reply describes
    // the account that was removed.
    const json j = user_json(c, u);
    c.query("DELETE FROM users WHERE id = $1", {id});
    return auth_json(200, j);
  });
}

// ---- OpenID Connect (Google) --------------------------------------------------------------

struct Provider {
  std::string authorization_endpoint, token_endpoint;
  std::string error;
};

// Asks the issuer for its endpoints on each call, so one sign-in does this twice, in authorize and
// again in oauth_callback. Trailing slashes are cut from the issuer so the path added to it
// doesn't start with a double one.
Provider discover(const App& app) {
  Provider p;
  if (app.cfg().oidc_issuer.empty() || app.cfg().oidc_client_id.empty()) {
    p.error = "Unsupported provider: provider is not enabled";
    return p;
  }
  std::string issuer = app.cfg().oidc_issuer;
  while (!issuer.empty() && issuer.back() == '/') issuer.pop_back();
  const auto r = http_fetch(issuer + "/.well-known/openid-configuration", {});
  const auto j = r.ok && r.status == 200 ? parse_json(r.body) : std::nullopt;
  if (!j || !j->is_object() || !(*j)["authorization_endpoint"].is_string() ||
      !(*j)["token_endpoint"].is_string()) {
    p.error = "The sign-in provider could not be reached";
    return p;
  }
  p.authorization_endpoint = (*j)["authorization_endpoint"];
  p.token_endpoint = (*j)["token_endpoint"];
  return p;
}

Response authorize(App& app, Request& req) {
  const std::string provider = req.param("provider").value_or("");
  if (provider != "google")
    return auth_error(400, "validation_failed", "Unsupported provider: provider is not enabled");
  // Done before a state row is written, so a provider that can't be reached leaves nothing behind
  // in the table.
  const Provider p = discover(app);
  if (!p.error.empty()) {
    // A browser sent here by the sign-in page goes back to it with the error, as from the
    // provider's return: a window without a Back button (the desktop program's) would be left on
    // this answer. A request without a return address gets the error itself.
    const std::string asked = req.param("redirect_to").value_or("");
    if (!asked.empty() && app.redirect_allowed(asked))
      return redirect(with_fragment(asked,
                                    "error=server_error&error_code=provider_unavailable&"
                                    "error_description=" +
                                        url_encode(p.error)));
    return auth_error(400, "validation_failed", p.error);
  }
  // state finds the row again when the browser comes back, so only its digest is stored. nonce is
  // stored in plain, because it is compared with the claim in the ID token.
  const std::string state = random_hex(24);
  const std::string nonce = random_hex(16);
  const std::string redirect_to = redirect_target(app, req.param("redirect_to").value_or(""));
  const std::string challenge = req.param("code_challenge").value_or("");
  const std::string method = lower(req.param("code_challenge_method").value_or(""));
  auto conn = app.db().acquire();
  // The row keeps what the provider doesn't return: the target, the PKCE values and the nonce. It
  // is good for 600 seconds. A missing challenge is stored as NULL, which oauth_callback tests to
  // choose between a code and a session.
  conn->query(
      "INSERT INTO oauth_states (state_hash, redirect_to, code_challenge, code_challenge_method, "
      "nonce, "
      "expires_at) VALUES ($1, $2, $3, $4, $5, $6)",
      {token_digest(state), redirect_to, challenge.empty() ? Param(nullptr) : Param(challenge),
       challenge.empty() ? Param(nullptr) : Param(method), nonce, now_seconds() + 600});
  // The redirect_uri must be the same here and in the token request of oauth_callback, as OAuth
  // requires, so change both together.
  const std::string url = p.authorization_endpoint +
                          (p.authorization_endpoint.find('?') == std::string::npos ? "?" : "&") +
                          "client_id=" + url_encode(app.cfg().oidc_client_id) + "&redirect_uri=" +
                          url_encode(app.cfg().public_url + "/auth/v1/callback") +
                          "&response_type=code&scope=" + url_encode("openid email profile") +
                          "&state=" + url_encode(state) + "&nonce=" + url_encode(nonce);
  auto r = redirect(url);
  r.status = 302;
  return r;
}

Response oauth_callback(App& app, Request& req) {
  const std::string state = req.param("state").value_or("");
  const std::string code = req.param("code").value_or("");
  auto conn = app.db().acquire();
  const auto st = conn->query(
      "SELECT redirect_to, code_challenge, code_challenge_method, nonce, expires_at FROM "
      "oauth_states "
      "WHERE state_hash = $1",
      {token_digest(state)});
  // Without the row there is no known return address, so this error is answered directly; later
  // ones go back to the site through fail.
  if (st.empty()) return auth_error(400, "bad_oauth_state", "OAuth state not found or expired");
  // Each state works once. It is deleted before the checks, so a second visit to the same address
  // finds nothing, even if the first one failed.
  conn->query("DELETE FROM oauth_states WHERE state_hash = $1", {token_digest(state)});
  const std::string target = redirect_target(app, st.text(0, "redirect_to"));
  auto fail = [&](const std::string& description) {
    return redirect(
        with_fragment(target, "error=server_error&error_code=provider_error&error_description=" +
                                  url_encode(description)));
  };
  if (std::stoll(st.text(0, "expires_at")) < now_seconds())
    return fail("The sign-in took too long. Try again.");
  if (const auto e = req.param("error")) return fail("The sign-in provider refused: " + *e);
  const Provider p = discover(app);
  if (!p.error.empty()) return fail(p.error);
  FetchOptions fo;
  fo.method = "POST";
  fo.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: application/json"};
  fo.body = "grant_type=authorization_code&code=" + url_encode(code) +
            "&redirect_uri=" + url_encode(app.cfg().public_url + "/auth/v1/callback") +
            "&client_id=" + url_encode(app.cfg().oidc_client_id) +
            "&client_secret=" + url_encode(app.cfg().oidc_client_secret);
  const auto tr = http_fetch(p.token_endpoint, fo);
  const auto tj = tr.ok && tr.status == 200 ? parse_json(tr.body) : std::nullopt;
  if (!tj || !tj->is_object() || !(*tj)["id_token"].is_string())
    return fail("The sign-in provider did not answer");
  // The ID token came straight from the token endpoint, so its issuer is checked, not its
  // signature; audience, expiry and nonce must match this sign-in.
  const std::string id_token = (*tj)["id_token"];
  // Cuts out the middle of the three parts. For "hh.ppp.s", d1 is 2 and d2 is 6, so substr(3, 3)
  // gives "ppp". With fewer than two dots d2 is npos, and the token counts as unreadable.
  const auto d1 = id_token.find('.');
  const auto d2 = d1 == std::string::npos ? d1 : id_token.find('.', d1 + 1);
  const auto payload = d2 == std::string::npos
                           ? std::nullopt
                           : base64url_decode(id_token.substr(d1 + 1, d2 - d1 - 1));
  const auto claims = payload ? parse_json(*payload) : std::nullopt;
  if (!claims || !claims->is_object())
    return fail("The sign-in provider sent an unreadable identity");
  const json& c = *claims;
  std::string issuer = app.cfg().oidc_issuer;
  while (!issuer.empty() && issuer.back() == '/') issuer.pop_back();
  // The standard allows aud to be one string or a list, so either form may name this client.
  const bool aud_ok =
      (c.contains("aud") && c["aud"].is_string() && c["aud"] == app.cfg().oidc_client_id) ||
      (c.contains("aud") && c["aud"].is_array() &&
       std::find(c["aud"].begin(), c["aud"].end(), json(app.cfg().oidc_client_id)) !=
           c["aud"].end());
  // Trimmed like the configured issuer, so a trailing slash on only one side doesn't refuse the
  // sign-in.
  std::string iss = c.value("iss", "");
  while (!iss.empty() && iss.back() == '/') iss.pop_back();
  // All of these must hold together. The nonce ties the identity to the row made by authorize, so
  // a token from another sign-in is refused. exp is read as a double because JSON times may have a
  // fraction.
  if (iss != issuer || !aud_ok || !c.contains("exp") || !c["exp"].is_number() ||
      c["exp"].get<double>() < static_cast<double>(now_seconds()) ||
      c.value("nonce", "") != st.text(0, "nonce") || !c.contains("sub") || !c["sub"].is_string())
    return fail("The sign-in provider sent an identity that does not match this sign-in");
  const std::string sub = c["sub"];
  const std::string email = lower(c.value("email", ""));
  // Accepts the claim as a boolean or as the string "true". The address must be verified because
  // it is used below to find an existing account.
  const bool verified = c.contains("email_verified") &&
                        (c["email_verified"] == true || c["email_verified"] == "true");
  if (!valid_email(email) || !verified)
    return fail("The Google account has no verified email address");
  const json identity = {{"sub", sub},
                         {"email", email},
                         {"email_verified", true},
                         {"name", c.value("name", "")},
                         {"picture", c.value("picture", "")},
                         {"iss", iss}};
  std::string code_out;
  json session;
  with_transaction(app.db(), [&](Connection& db) {
    // The account is searched by sub first, then by address, and created only if both fail. sub
    // comes first because it stays the same when the person changes the address at the provider;
    // that sign-in still reaches the old account, whose own email column is left unchanged.
    const auto ident = db.query(
        "SELECT user_id FROM identities WHERE provider = 'google' AND provider_id = $1", {sub});
    std::string user_id;
    const std::string now = now_timestamp();
    if (!ident.empty()) {
      user_id = ident.text(0, "user_id");
      db.query(
          "UPDATE identities SET identity_data = $2, updated_at = $3 WHERE provider = 'google' AND "
          "provider_id = $1",
          {sub, identity.dump(), now});
    } else if (const User existing = user_by_email(db, email); existing.found) {
      // The provider vouches for the address: link it to the account that holds it. An account
      // whose address was never confirmed may have been made by someone else: its password and
      // sessions go.
      user_id = existing.id;
      if (!existing.confirmed_at) {
        db.query("UPDATE users SET password_hash = NULL WHERE id = $1", {user_id});
        db.query("DELETE FROM sessions WHERE user_id = $1", {user_id});
      }
      db.query(
          "INSERT INTO identities (id, user_id, provider, provider_id, identity_data, created_at, "
          "updated_at) "
          "VALUES ($1, $2, 'google', $3, $4, $5, $5)",
          {random_uuid(), user_id, sub, identity.dump(), now});
      // COALESCE keeps an earlier confirmation time and sets one only where it was missing.
      db.query(
          "UPDATE users SET email_confirmed_at = COALESCE(email_confirmed_at, $2) WHERE id = $1",
          {user_id, now});
    } else {
      user_id = create_user(
          db, email, "",
          json{{"full_name", c.value("name", "")}, {"avatar_url", c.value("picture", "")}}, true,
          "google", sub, identity);
    }
    // Read after the branches, so confirmation and metadata written there are included in the
    // session.
    const User u = user_by_id(db, user_id);
    // With a stored challenge the client gets a code to exchange at the token route, otherwise the
    // session itself. One of the two is set, and the redirect below depends on which.
    if (st.get(0, "code_challenge"))
      code_out = make_auth_code(db, user_id, st.text(0, "code_challenge"),
                                st.text(0, "code_challenge_method"), "");
    else
      session = issue_session(app, db, u, "", "oauth");
  });
  if (!code_out.empty()) return redirect(with_query(target, "code=" + url_encode(code_out)));
  return redirect(with_fragment(target, session_fragment(session, "")));
}

// ---- routes ------------------------------------------------------------------------------

struct AuthCall {
  App& app;
  Request& req;
  const json& body;  // the request's JSON object, for routes that take one
  std::string tail;  // the rest of the path under a route ending in '/'
};

struct AuthRoute {
  std::string_view method;
  std::string_view path;  // under /auth/v1/; a trailing '/' matches every path below it
  bool open;              // reached by browser links, without the public key
  bool body;              // takes a JSON object
  // A plain function pointer, so the lambdas in the table can't capture anything; whatever a
  // handler needs must come through AuthCall.
  Response (*handle)(const AuthCall&);
};

Response token(const AuthCall& c) {
  // The grant type is a request parameter, not a field of the JSON body.
  const std::string grant = c.req.param("grant_type").value_or("");
  if (grant == "password") return token_password(c.app, c.req, c.body);
  if (grant == "refresh_token") return token_refresh(c.app, c.body);
  if (grant == "pkce") return token_pkce(c.app, c.body);
  return auth_error(400, "validation_failed", "unsupported_grant_type");
}

Response settings(const AuthCall& c) {
  return auth_json(200,
                   {{"external", {{"email", true}, {"google", !c.app.cfg().oidc_issuer.empty()}}},
                    {"mailer_autoconfirm", !c.app.cfg().confirm_email},
                    {"disable_signup", false}});
}

const std::vector<AuthRoute>& auth_routes() {
  // Built once, on the first call. It is never changed afterwards, so handle_auth can keep a
  // pointer to an entry. A path with two methods has two entries, as "user" has for GET and PUT.
  static const std::vector<AuthRoute> routes = {
      // Browsers arrive here by links, without headers: the e-mail link, the provider's return.
      {"GET", "verify", true, false, [](const AuthCall& c) { return verify_get(c.app, c.req); }},
      {"GET", "callback", true, false,
       [](const AuthCall& c) { return oauth_callback(c.app, c.req); }},
      {"GET", "authorize", true, false, [](const AuthCall& c) { return authorize(c.app, c.req); }},
      {"GET", "health", true, false,
       [](const AuthCall&) {
         return auth_json(200, {{"name", "turnaki-auth"}, {"version", TURNAKI_VERSION}});
       }},
      {"GET", "settings", false, false, settings},
      {"POST", "signup", false, true,
       [](const AuthCall& c) { return signup(c.app, c.req, c.body); }},
      {"POST", "token", false, true, token},
      {"POST", "otp", false, true, [](const AuthCall& c) { return otp(c.app, c.req, c.body); }},
      {"POST", "magiclink", false, true,
       [](const AuthCall& c) { return otp(c.app, c.req, c.body); }},
      {"POST", "recover", false, true,
       [](const AuthCall& c) { return recover(c.app, c.req, c.body); }},
      {"POST", "verify", false, true, [](const AuthCall& c) { return verify_post(c.app, c.body); }},
      {"GET", "user", false, false, [](const AuthCall& c) { return user_get(c.app, c.req); }},
      {"PUT", "user", false, true,
       [](const AuthCall& c) { return user_put(c.app, c.req, c.body); }},
      {"POST", "logout", false, false, [](const AuthCall& c) { return logout(c.app, c.req); }},
      {"GET", "admin/users/", false, false,
       [](const AuthCall& c) { return admin_get_user(c.app, c.req, c.tail); }},
      {"DELETE", "admin/users/", false, false,
       [](const AuthCall& c) { return admin_delete_user(c.app, c.req, c.tail); }},
  };
  return routes;
}

}  // namespace

Response handle_auth(App& app, Request& req, const std::string& sub) {
  const AuthRoute* found = nullptr;
  bool path_known = false;
  for (const auto& r : auth_routes()) {
    // A path ending in '/' needs something after it. "admin/users/42" is longer than the 12
    // characters of "admin/users/" and matches; "admin/users/" alone does not and gives 404.
    const bool match = r.path.back() == '/' ? sub.size() > r.path.size() && sub.starts_with(r.path)
                                            : sub == r.path;
    if (!match) continue;
    // The search goes on after a wrong method, since a later entry may have the right one: PUT
    // user first meets the GET entry. If none fits, this flag turns the 404 into a 405.
    path_known = true;
    if (req.method == r.method) {
      found = &r;
      break;
    }
  }
  if (!found) {
    if (!path_known) return auth_error(404, "not_found", "Not found");
    return auth_error(405, "method_not_allowed", "Method not allowed");
  }
  Response failure;
  // The key is checked before the body is parsed, so callers without one get no further. This only
  // shows that the key is valid; handlers that need a signed-in user or the service role check
  // that themselves.
  if (!found->open && !app.identify(req, failure)) return failure;
  json body = json::object();
  if (found->body) {
    auto parsed = body_object(req, failure);
    if (!parsed) return failure;
    body = std::move(*parsed);
  }
  // For "admin/users/42" the tail is "42", which the admin handlers take as the user id. Other
  // routes get an empty string.
  const std::string tail = found->path.back() == '/' ? sub.substr(found->path.size()) : "";
  return found->handle({app, req, body, tail});
}

}  // namespace turnaki
