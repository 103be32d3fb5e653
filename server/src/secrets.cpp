/*
 * Provides the token-signing secret and the two API keys derived from it, and lets a command-line
 * tool print the same keys a server uses. A secret from the environment takes precedence;
 * otherwise it is read from the data folder or created there. The server leaves a note of its
 * choice through record_secret_source, and secrets_for_keys compares that note with its own
 * environment before it loads anything.
 */
#include "secrets.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "crypto.hpp"
#include "jwt.hpp"

namespace turnaki {

namespace fs = std::filesystem;

Secrets load_or_create_secrets(const std::string& data_dir, const std::string& override_secret) {
  // A folder that already exists is no error here.
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec) throw std::runtime_error("cannot create data folder " + data_dir + ": " + ec.message());
  ::chmod(data_dir.c_str(), 0700);
  Secrets s;
  if (!override_secret.empty()) {
    // With an override, secrets.json is neither read nor created.
    s.jwt_secret = override_secret;
  } else {
    const fs::path file = fs::path(data_dir) / "secrets.json";
    if (fs::exists(file)) {
      std::ifstream in(file);
      std::stringstream buf;
      buf << in.rdbuf();
      const auto j = nlohmann::json::parse(buf.str(), nullptr, false);
      // Parsing with exceptions off gives a non-object for broken text, caught here. The file is
      // not replaced automatically, because a new secret would invalidate the keys and tokens
      // already handed out.
      if (!j.is_object() || !j.contains("jwt_secret") || !j["jwt_secret"].is_string() ||
          j["jwt_secret"].get<std::string>().size() < 32)
        throw std::runtime_error(file.string() + " is damaged; move it away to generate new keys");
      s.jwt_secret = j["jwt_secret"];
    } else {
      s.jwt_secret = random_hex(48);
      const std::string text = nlohmann::json{{"jwt_secret", s.jwt_secret}}.dump(2) + "\n";
      // Written to a temporary name, flushed, then renamed, so a crash cannot leave a half-written
      // secrets.json for the next start to reject.
      const std::string tmp = file.string() + ".tmp";
      const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) throw std::runtime_error("cannot write " + tmp);
      const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(fd) == 0;
      ::close(fd);
      if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string());
    }
  }
  // The two keys are tokens without expiry, derived from the secret, so every server that
  // shares the secret accepts the same keys.
  s.anon_key = jwt_sign({{"iss", "turnaki"}, {"role", "anon"}, {"iat", 0}}, s.jwt_secret);
  s.service_key =
      jwt_sign({{"iss", "turnaki"}, {"role", "service_role"}, {"iat", 0}}, s.jwt_secret);
  return s;
}

namespace {
// Sixteen hex digits are 64 bits of the digest: enough to notice a different secret without
// writing the secret itself into the note.
std::string fingerprint(const std::string& secret) { return to_hex(sha256(secret)).substr(0, 16); }
fs::path source_file(const std::string& data_dir) { return fs::path(data_dir) / "secret-source"; }
}  // namespace

// The note is one line, either "file" or "environment" followed by the fingerprint, and
// secrets_for_keys parses exactly this form.
void record_secret_source(const std::string& data_dir, const Secrets& s, bool from_environment) {
  const std::string text =
      from_environment ? "environment " + fingerprint(s.jwt_secret) + "\n" : std::string("file\n");
  const std::string tmp = source_file(data_dir).string() + ".tmp";
  std::ofstream(tmp, std::ios::trunc) << text;
  std::error_code ec;
  fs::rename(tmp, source_file(data_dir), ec);
}

// Refuses when the note contradicts the caller's environment: a file-based server with the
// variable set, an environment-based one without it, or differing fingerprints. Without a note, it
// goes ahead.
KeysResult secrets_for_keys(const std::string& data_dir, const std::string& env_secret) {
  KeysResult r;
  std::string source;
  if (std::ifstream in(source_file(data_dir)); in) std::getline(in, source);
  const bool server_env = source.rfind("environment ", 0) == 0;
  if (!env_secret.empty()) {
    if (source == "file") {
      r.error = "the server on " + data_dir +
                " uses the secret in its data folder, not TURNAKI_JWT_SECRET; unset it here";
      return r;
    }
    // The prefix "environment " is 12 characters long, so the fingerprint starts at index 12.
    if (server_env && source.substr(12) != fingerprint(env_secret)) {
      r.error = "TURNAKI_JWT_SECRET differs from the secret the server on " + data_dir +
                " started with; its keys would be refused";
      return r;
    }
  } else if (server_env) {
    r.error = "the server on " + data_dir +
              " takes its secret from TURNAKI_JWT_SECRET; set the same value for this command";
    return r;
  } else {
    // Has to be worked out before the load below, which creates the file and would make this
    // false.
    r.created = source.empty() && !fs::exists(fs::path(data_dir) / "secrets.json");
  }
  r.secrets = load_or_create_secrets(data_dir, env_secret);
  return r;
}

}  // namespace turnaki
