/*
 * Maps a request URL to a stored file and its Content-Type. request_path() cuts the URL down to
 * its encoded path, resolve_request() decodes that and tries store keys in order, and
 * content_type() picks the type from a key's file name. Decoding comes after the query and
 * fragment are cut off, so an encoded "?" stays part of the name.
 */
#include "request.hpp"

#include <array>
#include <utility>

namespace turnaki {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text is lowered, so the suffix must already be lower case.
bool ends_with_ci(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

constexpr std::string_view kStartPage = "/index.html";

}  // namespace

std::string_view request_path(std::string_view url) {
  if (const auto scheme_end = url.find("://");
      scheme_end != std::string_view::npos && url.find_first_of("/?#") > scheme_end) {
    url.remove_prefix(scheme_end + 3);
    const auto authority_end = url.find_first_of("/?#");
    url.remove_prefix(authority_end == std::string_view::npos ? url.size() : authority_end);
  }
  return url.substr(0, url.find_first_of("?#"));
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 11);  // callers may append a page suffix
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two more characters must follow the percent sign. "%41" gives 4 * 16 + 1 = 65, the letter A,
    // while a trailing "%4" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<AssetEntry> resolve_request(const AssetStore& store, std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string key = percent_decode(path);
  if (key.empty()) return store.find(kStartPage);
  if (!key.starts_with('/')) key.insert(key.begin(), '/');
  // percent_decode reserved room for "/index.html": the tries below do not allocate.
  const std::size_t length = key.size();
  if (auto entry = store.find(key)) return entry;
  if (auto entry = store.find(key.append(".html"))) return entry;
  // Removes the ".html" just appended, so that "/docs" is next tried as "/docs/index.html" and not
  // "/docs.html/index.html".
  key.resize(length);
  if (auto entry = store.find(key.append("/index.html"))) return entry;
  return store.find(kStartPage);
}

std::string_view content_type(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".png", "image/png"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain"},
      {".xml", "application/xml"},
      {".wasm", "application/wasm"},
  }};
  // Without a slash rfind() gives npos, and adding 1 wraps to 0, so the whole key is the name.
  const auto name = key.substr(key.rfind('/') + 1);
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with_ci(name, suffix)) return type;
  }
  return "application/octet-stream";
}

}  // namespace turnaki
