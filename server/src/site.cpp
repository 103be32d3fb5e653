// The web site: the production build with the single-page fallback.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "server.hpp"

namespace turnaki {

namespace fs = std::filesystem;

namespace {

// The match is exact, so the extension must come with its dot and in lower case, as in ".png".
// Anything not in the table is sent as plain bytes.
std::string mime_for(const std::string& ext) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".gif", "image/gif"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".wasm", "application/wasm"},
      {".map", "application/json"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"}};
  for (const auto& [e, t] : types)
    if (ext == e) return t;
  return "application/octet-stream";
}

// Binary mode keeps images and fonts byte for byte. An empty file gives an empty string, while
// nullopt means the file could not be opened.
std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Tries the exact file first, then a folder's index.html, then the information pages, and last the
// start page. A nullopt answer means the request was not answered here, which also covers an unset
// site folder and methods other than GET and HEAD.
std::optional<Response> serve_site(const App& app, const Request& req) {
  const std::string& dir = app.cfg().site_dir;
  if (dir.empty() || (req.method != "GET" && req.method != "HEAD")) return std::nullopt;
  const std::string& path = req.path;
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  // Resolve inside the build folder only.
  const fs::path root = fs::weakly_canonical(dir);
  // The leading slash is dropped because joining an absolute path would replace the root.
  // Canonical form resolves ".." and links even when the end of the path does not exist, so the
  // comparison below sees the real location.
  fs::path file = fs::weakly_canonical(root / path.substr(1));
  const std::string rs = root.string(), fsx = file.string();
  // The prefix alone is not enough: with root /srv/site, the path /srv/site-old/x also starts with
  // it, but the next character is "-" and not "/".
  if (fsx.compare(0, rs.size(), rs) != 0 || (fsx.size() > rs.size() && fsx[rs.size()] != '/'))
    return std::nullopt;
  // Passing an error code makes the file checks below return false on failure instead of throwing.
  std::error_code ec;
  if (fs::is_directory(file, ec)) file /= "index.html";
  // Information pages: "/about" is about.html or about/index.html, also under a language
  // segment ("/fr/about").
  if (!fs::is_regular_file(file, ec)) {
    std::vector<fs::path> candidates = {fs::path(fsx + ".html")};
    // The second group is the page without its language: "/fr/about" and "/pt-BR/about" both give
    // "/about".
    static const std::regex segment("^/[A-Za-z]{2,3}(-[A-Za-z0-9]{2,4})?(/.+)$");
    std::smatch m;
    if (std::regex_match(path, m, segment) && m[2].str().find("..") == std::string::npos) {
      std::string page = m[2].str();
      while (page.size() > 1 && page.back() == '/') page.pop_back();
      candidates.push_back(root / (page.substr(1) + "/index.html"));
      candidates.push_back(root / (page.substr(1) + ".html"));
    }
    for (const auto& c : candidates)
      if (fs::is_regular_file(c, ec)) {
        file = c;
        break;
      }
  }
  bool fallback = false;
  if (!fs::is_regular_file(file, ec)) {
    // Paths that name a file (an extension) stay 404; page routes get the start page.
    const std::string last = path.substr(path.rfind('/') + 1);
    if (last.find('.') != std::string::npos && last.rfind(".html") != last.size() - 5) {
      auto r = text_response(404, "Not found");
      r.head_only = req.method == "HEAD";
      return r;
    }
    file = root / "index.html";
    fallback = true;
  }
  // A build folder without index.html ends here for page routes.
  const auto body = read_file(file);
  if (!body) return std::nullopt;
  Response r;
  r.body = *body;
  r.set("Content-Type", mime_for(file.extension().string()));
  r.set("X-Content-Type-Options", "nosniff");
  // Taken from the file being served, not from the requested path, so the start page sent as a
  // fallback is revalidated whatever address was asked for.
  const std::string rel = file.string().substr(rs.size());
  // Hashed build assets never change under their name; everything else is revalidated.
  if (rel.rfind("/assets/", 0) == 0)
    r.set("Cache-Control", "public, max-age=31536000, immutable");
  else
    r.set("Cache-Control", "no-cache");
  (void)fallback;
  r.head_only = req.method == "HEAD";
  return r;
}

}  // namespace turnaki
