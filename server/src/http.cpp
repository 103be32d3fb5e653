/*
 * Holds the request and response helpers and the text routines they rest on: percent-coding, query
 * splitting, ASCII case folding, trimming and guarded JSON parsing. Query text is split first and
 * decoded piece by piece, and JSON is scanned for nesting depth before the parser sees it. Apart
 * from the adjustable depth limit, the functions keep no shared state.
 */
#include "http.hpp"

#include <algorithm>
#include <atomic>

namespace turnaki {

// Compares exactly, so the name must be given in lower case, as stored. An absent header and an
// empty one look alike here; has_header() tells them apart.
std::string Request::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (k == name) return v;
  return {};
}

bool Request::has_header(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return h.first == name; });
}

std::optional<std::string> Request::param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

Response& Response::set(std::string name, std::string value) {
  // A match in another case is overwritten and keeps its first spelling, so setting "content-type"
  // after "Content-Type" leaves one header.
  for (auto& [k, v] : headers)
    if (lower(k) == lower(name)) {
      v = std::move(value);
      return *this;
    }
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

// The pointer leads into the headers vector, so adding a header may invalidate it.
const std::string* Response::find(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (lower(k) == lower(name)) return &v;
  return nullptr;
}

Response json_response(int status, const nlohmann::json& body) {
  Response r;
  r.status = status;
  // With the replace handler, invalid UTF-8 becomes U+FFFD instead of making dump() throw.
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  r.set("Content-Type", "application/json; charset=utf-8");
  return r;
}

Response text_response(int status, std::string body, std::string type) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.set("Content-Type", std::move(type));
  return r;
}

Response redirect(const std::string& location) {
  Response r;
  // 303 makes the client fetch the new location with GET, even after a POST.
  r.status = 303;
  r.set("Location", location);
  r.set("Cache-Control", "no-store");
  return r;
}

Response empty_response(int status) {
  Response r;
  r.status = status;
  return r;
}

std::string url_decode(std::string_view s, bool plus_as_space) {
  std::string out;
  out.reserve(s.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Needs two hex digits after the sign: "%2F" gives 2 * 16 + 15 = 47, a slash. Incomplete or
    // invalid sequences such as "100%" or "%zz" pass through unchanged. Decoding is done once, so
    // "%252F" becomes "%2F".
    if (c == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
      i += 2;
    } else if (c == '+' && plus_as_space) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string url_encode(std::string_view s) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so bytes above 127 index the digit table correctly: 0xC3 splits into 12 and 3 and is
  // written "%C3".
  for (const unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

// Order and duplicates are kept, and empty parts are dropped: "a=1&b&&c=x=y" gives a="1", b="" and
// c="x=y". Because splitting comes before decoding, an encoded "%26" stays inside its value.
std::vector<std::pair<std::string, std::string>> parse_query(std::string_view raw) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!raw.empty()) {
    const auto amp = raw.find('&');
    const auto part = raw.substr(0, amp);
    if (!part.empty()) {
      const auto eq = part.find('=');
      if (eq == std::string_view::npos)
        out.emplace_back(url_decode(part, true), "");
      else
        out.emplace_back(url_decode(part.substr(0, eq), true),
                         url_decode(part.substr(eq + 1), true));
    }
    if (amp == std::string_view::npos) break;
    raw.remove_prefix(amp + 1);
  }
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string trim(std::string_view s) {
  const auto ws = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return std::string(s);
}

namespace {
std::atomic<std::size_t> json_depth_cap{256};
}

void set_json_depth_limit(std::size_t depth) { json_depth_cap = depth; }
std::size_t json_depth_limit() { return json_depth_cap; }

// Counts open brackets outside strings. With a cap of 2, "[[[" is refused at the third bracket,
// while "[\"[[[\"]" only reaches depth 1. Unbalanced closers are left for the parser to reject.
bool json_too_deep(std::string_view text) {
  const std::size_t cap = json_depth_cap;
  std::size_t depth = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > cap) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::optional<nlohmann::json> parse_json(std::string_view body) {
  // Nesting is refused before parsing: copying, printing or comparing a value recurses once per
  // level, and a body nested a hundred thousand deep would exhaust the stack.
  if (json_too_deep(body)) return std::nullopt;
  // The false argument turns exceptions off, and a malformed body comes back as a discarded value.
  // The text "null" is valid and returns a JSON null, not an empty optional.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace turnaki
