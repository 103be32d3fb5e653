// Storage under /storage/v1: the public `avatars` bucket. Uploads go only into the caller's own
// folder, must be images within the size cap, and are served publicly with cache headers.
#include <regex>

#include "crypto.hpp"
#include "server.hpp"
#include "timefmt.hpp"

namespace turnaki {
namespace {

using nlohmann::json;

// Applies to the image bytes themselves. The stored base64 text is about a third longer.
constexpr std::size_t kMaxImageBytes = 2 * 1024 * 1024;

// The status goes out twice: as the HTTP status and, in the body, as a string such as "404".
Response storage_error(int status, const std::string& error, const std::string& message) {
  return json_response(
      status, {{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}});
}

// Exactly one folder and one file name, so deeper paths are refused. Dots are allowed in the file
// name, which is why ".." needs its own test: "u1/a.png" passes, "u1/.." does not.
bool safe_object_name(const std::string& name) {
  static const std::regex rule("^[A-Za-z0-9_-]{1,64}/[A-Za-z0-9_.-]{1,128}$");
  return std::regex_match(name, rule) && name.find("..") == std::string::npos;
}

// Judges by the leading bytes and ignores the type the client claims. An empty result means none
// of the four accepted formats, and upload() turns it into 415.
std::string sniff_image(const std::string& data) {
  auto starts = [&](std::string_view magic) {
    return data.size() >= magic.size() && std::string_view(data).substr(0, magic.size()) == magic;
  };
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("\x89PNG\r\n\x1A\n")) return "image/png";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  // Bytes 4 to 7 of a RIFF file hold its length and vary, so they are skipped and the format name
  // is read at 8.
  if (data.size() >= 12 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WEBP") == 0)
    return "image/webp";
  return {};
}

// The file and its cache setting from a multipart form (the client's Blob uploads) or a raw body.
struct Upload {
  std::string data;
  // Seconds as text. It holds whatever the client sent until upload() checks it.
  std::string cache_control = "3600";
  // Stays false until a file has been found, so a form with other fields only is refused.
  bool ok = false;
};

// A body that is not multipart is the file itself. A multipart body is walked part by part, and
// malformed input ends the walk early with whatever was read so far.
Upload read_upload(const Request& req) {
  Upload u;
  const std::string type = req.header("content-type");
  if (lower(type).rfind("multipart/form-data", 0) != 0) {
    u.data = req.body;
    const std::string cc = req.header("cache-control");
    // "max-age=60" gives "60". With more directives, "max-age=60, public" gives "60, public",
    // which upload() replaces with the default because it is not all digits.
    if (cc.rfind("max-age=", 0) == 0) u.cache_control = cc.substr(8);
    u.ok = true;
    return u;
  }
  // Searches the header as received, not a lowercased copy, because boundary values are
  // case-sensitive.
  const auto b = type.find("boundary=");
  if (b == std::string::npos) return u;
  std::string boundary = type.substr(b + 9);
  if (const auto semi = boundary.find(';'); semi != std::string::npos)
    boundary = boundary.substr(0, semi);
  // The quotes are optional header syntax and do not appear in the body's delimiters.
  if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
    boundary = boundary.substr(1, boundary.size() - 2);
  if (boundary.empty() || boundary.size() > 200) return u;
  const std::string delim = "--" + boundary;
  std::size_t pos = req.body.find(delim);
  // At the start of each pass pos is at a delimiter.
  while (pos != std::string::npos) {
    pos += delim.size();
    // A delimiter followed by two dashes closes the form.
    if (req.body.compare(pos, 2, "--") == 0) break;
    if (req.body.compare(pos, 2, "\r\n") == 0) pos += 2;
    const auto head_end = req.body.find("\r\n\r\n", pos);
    if (head_end == std::string::npos) return u;
    // Lowercased so that header names match in any case. Field names are lowercased with it, hence
    // the comparison with "cachecontrol" below.
    const std::string head = lower(req.body.substr(pos, head_end - pos));
    // The line break before a delimiter belongs to the delimiter, so it is part of the search and
    // stays out of the content.
    const auto next = req.body.find("\r\n" + delim, head_end + 4);
    if (next == std::string::npos) return u;
    const std::string content = req.body.substr(head_end + 4, next - head_end - 4);
    const auto name_at = head.find("name=\"");
    const std::string name =
        name_at == std::string::npos
            ? ""
            : head.substr(name_at + 6, head.find('"', name_at + 6) - name_at - 6);
    // A part with a file name, or with a blank or missing field name, is the file. If there are
    // several, the last one wins. Other fields are ignored.
    if (name == "cachecontrol")
      u.cache_control = content;
    else if (head.find("filename=") != std::string::npos || name.empty()) {
      u.data = content;
      u.ok = true;
    }
    // Skips the line break so that the next pass begins on the delimiter's dashes.
    pos = next + 2;
  }
  return u;
}

// Caller, bucket, name and folder are checked before the body is parsed, so a refused upload costs
// little. The database is touched for the object only once the image has passed every check.
Response upload(App& app, Request& req, const std::string& bucket, const std::string& name) {
  Response failure;
  const auto caller = app.identify(req, failure);
  if (!caller) return failure;
  if (bucket != "avatars") return storage_error(404, "Bucket not found", "Bucket not found");
  if (!safe_object_name(name)) return storage_error(400, "InvalidKey", "Invalid key: " + name);
  if (caller->role != Role::Service) {
    if (caller->role != Role::Authenticated)
      return storage_error(403, "Unauthorized", "new row violates row-level security policy");
    // The name has passed the rule above, so it holds exactly one slash: "u1/a.png" needs the
    // caller's uid to be "u1". The service role skips this and may write to any folder.
    if (name.substr(0, name.find('/')) != caller->uid)
      return storage_error(403, "Unauthorized", "new row violates row-level security policy");
  }
  Upload u = read_upload(req);
  if (!u.ok || u.data.empty())
    return storage_error(400, "InvalidRequest", "No file in the request");
  // Measured after unpacking, so the form's own headers and delimiters do not count.
  if (u.data.size() > kMaxImageBytes)
    return storage_error(413, "Payload too large", "The object exceeded the maximum allowed size");
  const std::string type = sniff_image(u.data);
  if (type.empty())
    return storage_error(415, "invalid_mime_type",
                         "Only JPEG, PNG, WebP or GIF images can be uploaded");
  // serve_public() puts this value straight into a response header, so only one to nine digits are
  // kept. Anything else falls back to an hour.
  if (u.cache_control.find_first_not_of("0123456789") != std::string::npos ||
      u.cache_control.empty() || u.cache_control.size() > 9)
    u.cache_control = "3600";
  const bool upsert = req.method == "PUT" || lower(req.header("x-upsert")) == "true";
  const std::string now = now_timestamp();
  // The first 128 bits of the hash as hex. The quotes are stored too, because the tag is later
  // sent and compared exactly as it stands.
  const std::string etag = "\"" + to_hex(sha256(u.data)).substr(0, 32) + "\"";
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    // The lookup and the write share a transaction, and both refusals below return before anything
    // is written.
    const auto existing =
        c.query("SELECT id FROM storage_objects WHERE bucket = $1 AND name = $2", {bucket, name});
    std::string id = existing.empty() ? random_uuid() : existing.text(0, "id");
    if (!existing.empty() && !upsert)
      return storage_error(400, "Duplicate", "The resource already exists");
    // PUT replaces only. To create or replace in one call, a client uses POST with x-upsert set to
    // true.
    if (req.method == "PUT" && existing.empty())
      return storage_error(404, "not_found", "Object not found");
    // A service upload has no owner. A null never equals a uid in SQL, so remove() cannot delete
    // such an object for an ordinary user.
    const Param owner = caller->role == Role::Authenticated ? Param(caller->uid) : Param(nullptr);
    // A replacement keeps the row's id, owner and creation time. The image is stored as base64
    // text, and serve_public() decodes it.
    if (existing.empty())
      c.query(
          "INSERT INTO storage_objects (bucket, name, owner_id, id, content_type, cache_control, "
          "size, etag, data, "
          "created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $10)",
          {bucket, name, owner, id, type, u.cache_control, static_cast<std::int64_t>(u.data.size()),
           etag, base64_encode(u.data), now});
    else
      c.query(
          "UPDATE storage_objects SET content_type = $3, cache_control = $4, size = $5, etag = $6, "
          "data = $7, "
          "updated_at = $8 WHERE bucket = $1 AND name = $2",
          {bucket, name, type, u.cache_control, static_cast<std::int64_t>(u.data.size()), etag,
           base64_encode(u.data), now});
    return json_response(200, {{"Key", bucket + "/" + name}, {"Id", id}});
  });
}

// Needs no key or token. A bad bucket or name gets the same 404 as an object that does not exist.
Response serve_public(App& app, const Request& req, const std::string& bucket,
                      const std::string& name) {
  if (bucket != "avatars" || !safe_object_name(name))
    return storage_error(404, "not_found", "Object not found");
  auto conn = app.db().acquire();
  const auto r = conn->query(
      "SELECT content_type, cache_control, etag, data, updated_at FROM storage_objects WHERE "
      "bucket = $1 AND name = $2",
      {bucket, name});
  if (r.empty()) return storage_error(404, "not_found", "Object not found");
  Response res;
  const std::string etag = r.text(0, "etag");
  res.set("ETag", etag);
  res.set("Cache-Control", "public, max-age=" + r.text(0, "cache_control"));
  res.set("Access-Control-Allow-Origin", "*");
  res.set("X-Content-Type-Options", "nosniff");
  // The caching headers are set before this point, so a 304 carries them as well. The tag must
  // match exactly; a list of tags gets the full image.
  if (req.header("if-none-match") == etag) {
    res.status = 304;
    return res;
  }
  res.set("Content-Type", r.text(0, "content_type"));
  res.body = base64_decode(r.text(0, "data")).value_or("");
  res.head_only = req.method == "HEAD";
  return res;
}

// The names come in the body, at most 100 of them. Users can delete only objects they own, while
// the service role can delete any.
Response remove(App& app, Request& req, const std::string& bucket) {
  Response failure;
  const auto caller = app.identify(req, failure);
  if (!caller) return failure;
  if (caller->role == Role::Anon)
    return storage_error(403, "Unauthorized", "new row violates row-level security policy");
  const auto body = parse_json(req.body);
  if (!body || !body->is_object() || !(*body)["prefixes"].is_array() ||
      (*body)["prefixes"].size() > 100)
    return storage_error(400, "InvalidRequest", "prefixes must be a list of object names");
  // Holds only what was really deleted. Names that are unknown or owned by someone else are left
  // out, and the status is still 200.
  json removed = json::array();
  with_transaction(app.db(), [&](Connection& c) {
    for (const auto& p : (*body)["prefixes"]) {
      // Other types are skipped because converting them to a string would throw.
      if (!p.is_string()) continue;
      const std::string name = p;
      const Param owner = caller->role == Role::Service ? Param(nullptr) : Param(caller->uid);
      // Despite the field's name, each entry is compared as a full object name, so "u1/" does not
      // empty a folder.
      const auto r =
          caller->role == Role::Service
              ? c.query(
                    "DELETE FROM storage_objects WHERE bucket = $1 AND name = $2 RETURNING name",
                    {bucket, name})
              : c.query(
                    "DELETE FROM storage_objects WHERE bucket = $1 AND name = $2 AND owner_id = $3 "
                    "RETURNING name",
                    {bucket, name, owner});
      if (!r.empty()) removed.push_back({{"name", name}, {"bucket_id", bucket}});
    }
  });
  return json_response(200, removed);
}

}  // namespace

Response handle_storage(App& app, Request& req, const std::string& sub) {
  const std::string public_prefix = "object/public/";
  // Must be tested before the plain "object/" form, which it also starts with. Other methods under
  // it fall through, and a POST there would see "public" as the bucket and be refused.
  if (sub.rfind(public_prefix, 0) == 0 && (req.method == "GET" || req.method == "HEAD")) {
    const std::string rest = sub.substr(public_prefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return storage_error(404, "not_found", "Object not found");
    // Split at the first slash only: "avatars/u1/a.png" is bucket "avatars" and name "u1/a.png".
    return serve_public(app, req, rest.substr(0, slash), rest.substr(slash + 1));
  }
  if (sub.rfind("object/", 0) == 0) {
    const std::string rest = sub.substr(7);
    const auto slash = rest.find('/');
    // A delete names just the bucket in its path; the objects are listed in the body.
    if (req.method == "DELETE" && slash == std::string::npos) return remove(app, req, rest);
    if (slash == std::string::npos) return storage_error(400, "InvalidKey", "Invalid key");
    if (req.method == "POST" || req.method == "PUT")
      return upload(app, req, rest.substr(0, slash), rest.substr(slash + 1));
  }
  return storage_error(404, "not_found", "Not found");
}

}  // namespace turnaki
