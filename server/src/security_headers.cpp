/*
 * Adds browser security headers to answers and builds the content-security policy for the web
 * site's pages. The policy is derived from the configured addresses and from digests of the inline
 * scripts found in the site's HTML files. Because that means reading the whole folder, the page
 * and embed variants are built together on first use and then shared between requests under a
 * mutex. API answers get only the general headers.
 */
#include "security_headers.hpp"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "crypto.hpp"

namespace turnaki {

namespace fs = std::filesystem;

namespace {

bool under(const std::string& path, std::string_view prefix) {
  return path.compare(0, prefix.size(), prefix) == 0;
}

bool api_path(const std::string& p) {
  for (const std::string_view prefix :
       {"/auth/v1/", "/rest/v1/", "/storage/v1/", "/api/", "/realtime/v1/"})
    if (under(p, prefix)) return true;
  // These two match exactly; the prefixes above cover whole subtrees.
  return p == "/health" || p == "/metrics";
}

// "/embed/…", also under a language segment ("/fr/embed/…").
bool embed_path(const std::string& p) {
  // Matches /embed, /embed/x and /pt-BR/embed/x, but not /embedded, since a slash or the end must
  // follow.
  static const std::regex embed("^(/[A-Za-z]{2,3}(-[A-Za-z0-9]{2,4})?)?/embed(/.*)?$");
  return std::regex_match(p, embed);
}

std::string origin_of(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

bool https(const std::string& url) { return lower(url.substr(0, 8)) == "https://"; }

struct SitePolicies {
  std::string page, embed;
};

// Built once per site folder: the HTML files do not change under a running server.
const SitePolicies& policies(const Config& cfg) {
  static std::mutex m;
  static std::string built_for;
  static SitePolicies p;
  // The lock covers building and checking, but the returned reference is read after it is
  // released. This relies on site_dir staying the same while the server runs, so that `p` is
  // filled only once.
  std::lock_guard lock(m);
  if (built_for != cfg.site_dir || p.page.empty()) {
    const auto hashes = inline_script_hashes(cfg.site_dir);
    p = {content_security_policy(cfg, hashes, false), content_security_policy(cfg, hashes, true)};
    built_for = cfg.site_dir;
  }
  return p;
}

}  // namespace

std::vector<std::string> inline_script_hashes(const std::string& dir) {
  // A sorted set lists a script shared by many pages once, and keeps the policy text independent
  // of the order in which files are found.
  std::set<std::string> out;
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return {};
  static const std::regex script("<script(\\s[^>]*)?>([\\s\\S]*?)</script>", std::regex::icase);
  static const std::regex src("\\ssrc\\s*=", std::regex::icase);
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".html") continue;
    // Browsers hash the exact text between the tags, so it is read in binary and not trimmed; one
    // changed byte would block the script.
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    for (std::sregex_iterator m(html.begin(), html.end(), script), end; m != end; ++m) {
      const std::string attributes = (*m)[1].str();
      // Scripts with a src are loaded by address and fall under 'self', so they need no digest.
      if (std::regex_search(attributes, src)) continue;
      out.insert("'sha256-" + base64_encode(sha256((*m)[2].str())) + "'");
    }
  }
  return {out.begin(), out.end()};
}

std::string content_security_policy(const Config& cfg, const std::vector<std::string>& hashes,
                                    bool embed) {
  std::string scripts = "'self'";
  for (const auto& h : hashes) scripts += " " + h;
  // The front end talks to its backend, which may be another address than the site's.
  std::string connect = "'self'";
  std::set<std::string> seen;
  std::vector<std::string> backends = {cfg.public_url};
  backends.insert(backends.end(), cfg.site_connect.begin(), cfg.site_connect.end());
  for (const auto& url : backends) {
    const std::string o = origin_of(url);
    // Skips unset or malformed addresses and those already listed.
    if (o.empty() || !seen.insert(o).second) continue;
    connect += " " + o;
    // Live rooms use WebSockets at the same address.
    if (o.rfind("https://", 0) == 0)
      connect += " wss://" + o.substr(8);
    else if (o.rfind("http://", 0) == 0)
      connect += " ws://" + o.substr(7);
  }
  return "default-src 'self'; script-src " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; font-src 'self' "
         "data:; media-src 'self' data: blob:; connect-src " +
         connect +
         "; worker-src 'self' blob:; manifest-src 'self'; frame-src 'self'; object-src 'none'; "
         "base-uri 'self'; form-action 'self'; frame-ancestors " +
         (embed ? std::string("*") : std::string("'none'"));
}

// The first headers go on every answer, API included. The rest apply to site pages only, and the
// return value tells the caller which kind it was.
bool add_security_headers(const Config& cfg, const Request& req, Response& res) {
  res.set("X-Content-Type-Options", "nosniff");
  // Decided by the configured addresses, not by the request, which may arrive as plain HTTP from a
  // proxy.
  if (https(cfg.public_url) || https(cfg.site_url))
    res.set("Strict-Transport-Security", "max-age=31536000; includeSubDomains");
  if (cfg.site_dir.empty() || api_path(req.path)) return false;
  const bool embed = embed_path(req.path);
  const auto& p = policies(cfg);
  res.set("Content-Security-Policy", embed ? p.embed : p.page);
  // X-Frame-Options has no value that allows every site, so embeds leave it out and rely on
  // frame-ancestors.
  if (!embed) res.set("X-Frame-Options", "DENY");
  res.set("Referrer-Policy", "strict-origin-when-cross-origin");
  return true;
}

}  // namespace turnaki
