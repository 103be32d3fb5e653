// The downloads folder: the packages this site offers, each with its size and SHA-256, so the
// downloads page links only to files that are really there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "crypto.hpp"
#include "server.hpp"

namespace turnaki {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "/downloads/";
constexpr std::string_view kListing = "files.json";

// A plain file name: no path, no hidden files, nothing a shell or a URL would read differently.
bool safe_name(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '+';
  });
}

std::optional<std::string> read_whole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Entry {
  std::uintmax_t size = 0;
  fs::file_time_type modified;
  std::string sha256;
};

// Digests are kept until the file changes: a package is hashed once, not on every listing.
std::mutex digests_mutex;
std::map<std::string, Entry> digests;

std::optional<Entry> describe(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  const auto modified = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  {
    std::lock_guard lock(digests_mutex);
    auto it = digests.find(file.string());
    if (it != digests.end() && it->second.size == size && it->second.modified == modified)
      return it->second;
  }
  const auto body = read_whole(file);
  if (!body) return std::nullopt;
  Entry entry{size, modified, to_hex(sha256(*body))};
  std::lock_guard lock(digests_mutex);
  digests[file.string()] = entry;
  return entry;
}

std::string content_type(const std::string& name) {
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0)
    return "application/vnd.debian.binary-package";
  return "application/octet-stream";
}

}  // namespace

std::optional<Response> serve_downloads(const App& app, const Request& req) {
  const std::string& dir = app.cfg().downloads_dir;
  if (dir.empty() || (req.method != "GET" && req.method != "HEAD")) return std::nullopt;
  if (req.path.rfind(kPrefix, 0) != 0) return std::nullopt;
  const std::string name = req.path.substr(kPrefix.size());
  std::error_code ec;
  if (name == kListing) {
    auto files = nlohmann::json::array();
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(dir, ec))
      if (item.is_regular_file(ec) && safe_name(item.path().filename().string()))
        found.push_back(item.path());
    std::sort(found.begin(), found.end());
    for (const auto& file : found)
      if (auto entry = describe(file))
        files.push_back(
            {{"name", file.filename().string()}, {"size", entry->size}, {"sha256", entry->sha256}});
    auto r = json_response(200, {{"files", files}});
    r.set("Cache-Control", "no-cache");
    r.head_only = req.method == "HEAD";
    return r;
  }
  // Only plain names in the folder itself; anything else is left to the site (the page).
  if (!safe_name(name)) return std::nullopt;
  const fs::path file = fs::path(dir) / name;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto body = read_whole(file);
  if (!body) return std::nullopt;
  Response r;
  r.body = *body;
  r.set("Content-Type", content_type(name));
  r.set("Content-Disposition", "attachment; filename=\"" + name + "\"");
  r.set("X-Content-Type-Options", "nosniff");
  r.set("Cache-Control", "no-cache");
  r.head_only = req.method == "HEAD";
  return r;
}

}  // namespace turnaki
