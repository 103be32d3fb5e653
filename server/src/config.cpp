/*
 * Turns environment variables and command-line words into one ParsedArgs. A single table of
 * options drives the environment pass, flag matching and the help text, so a new row appears in
 * all three. parse_args applies the environment first, then the command word, then the flags, and
 * last the secrets and the defaults that depend on other settings. Problems with the command line
 * come back as text in error rather than as exceptions.
 */
#include "config.hpp"

#include <cstdlib>
#include <functional>
#include <sstream>

namespace turnaki {
namespace {

// A positive number from a setting, raised to `floor` (a typo cannot switch a limit off).
long long at_least(const std::string& v, long long floor) {
  // atoll reads leading digits and gives 0 for text without any, so with floor 8 "abc" and "-5"
  // both give 8, while "300" stays 300.
  return std::max(floor, std::atoll(v.c_str()));
}

// One setting: how it is spelled on the command line and in the environment, how help shows it,
// and how its text is stored.
struct Option {
  const char* flag;
  const char* env;
  // An empty string marks a switch: parse_args then takes no following word as its value, and its
  // environment variable has to be "1" or "true".
  const char* arg;
  const char* help;
  // Gets the raw text. Setters that assign let the last source win; those that push_back collect
  // values from the environment and from repeated flags.
  std::function<void(Config&, const std::string&)> set;
};

// The table is built on the first call and lives until exit, so parse_args can hold pointers to
// its rows. Row order is also the order of the help text.
const std::vector<Option>& options() {
  static const std::vector<Option> opts = {
      {"--data", "TURNAKI_DATA", "DIR",
       "data folder: database file, secrets, development mail (default ./turnaki-data)",
       [](Config& c, const std::string& v) { c.data_dir = v; }},
      {"--listen", "TURNAKI_LISTEN", "HOST:PORT",
       "address to listen on; may be given more than once (default 127.0.0.1:54321)",
       [](Config& c, const std::string& v) { c.listen.push_back(v); }},
      {"--database", "TURNAKI_DATABASE", "URL",
       "postgresql://… to use PostgreSQL; default a SQLite file in the data folder",
       [](Config& c, const std::string& v) { c.database = v; }},
      {"--site", "TURNAKI_SITE", "DIR",
       "also serve this production web build (single-page fallback)",
       [](Config& c, const std::string& v) { c.site_dir = v; }},
      {"--downloads", "TURNAKI_DOWNLOADS", "DIR",
       "offer the files in this folder under /downloads/ (with sizes and SHA-256 in files.json)",
       [](Config& c, const std::string& v) { c.downloads_dir = v; }},
      {"--public-url", "TURNAKI_PUBLIC_URL", "URL",
       "address browsers use to reach this server (default http:// and the first --listen)",
       [](Config& c, const std::string& v) { c.public_url = v; }},
      {"--site-url", "TURNAKI_SITE_URL", "URL",
       "the web site's origin: allowed origin and default redirect (default the public URL)",
       [](Config& c, const std::string& v) { c.site_url = v; }},
      {"--allow-origin", "TURNAKI_ALLOW_ORIGIN", "ORIGIN",
       "one more origin allowed to call this server and receive redirects; repeatable",
       [](Config& c, const std::string& v) { c.extra_origins.push_back(v); }},
      {"--autoconfirm", "TURNAKI_AUTOCONFIRM", "",
       "sign-ups get a session at once, without an e-mail confirmation",
       [](Config& c, const std::string&) { c.confirm_email = false; }},
      {"--smtp-url", "TURNAKI_SMTP_URL", "URL",
       "send mail through this SMTP server (smtp:// or smtps://); default the mail folder",
       [](Config& c, const std::string& v) { c.smtp_url = v; }},
      {"--smtp-user", "TURNAKI_SMTP_USER", "NAME",
       "SMTP user name (password: TURNAKI_SMTP_PASSWORD)",
       [](Config& c, const std::string& v) { c.smtp_user = v; }},
      {"--mail-from", "TURNAKI_MAIL_FROM", "ADDRESS", "sender of account mail",
       [](Config& c, const std::string& v) { c.mail_from = v; }},
      {"--oidc-issuer", "TURNAKI_OIDC_ISSUER", "URL",
       "OpenID Connect issuer for Google sign-in (e.g. https://accounts.google.com)",
       [](Config& c, const std::string& v) { c.oidc_issuer = v; }},
      {"--oidc-client-id", "TURNAKI_OIDC_CLIENT_ID", "ID",
       "OpenID Connect client id (secret: TURNAKI_OIDC_CLIENT_SECRET)",
       [](Config& c, const std::string& v) { c.oidc_client_id = v; }},
      {"--sheets-base", "TURNAKI_SHEETS_BASE", "URL",
       "spreadsheet service address for /api/sheets (default https://docs.google.com)",
       [](Config& c, const std::string& v) { c.sheets_base = v; }},
      {"--site-connect", "TURNAKI_SITE_CONNECT", "ORIGIN",
       "one more backend the site's pages may call (their content policy); repeatable",
       [](Config& c, const std::string& v) { c.site_connect.push_back(v); }},
      {"--access-log", "TURNAKI_ACCESS_LOG", "FILE",
       "one line per request to this file, - for standard output (default), off for none",
       [](Config& c, const std::string& v) { c.access_log = v; }},
      {"--metrics-listen", "TURNAKI_METRICS_LISTEN", "HOST:PORT",
       "serve Prometheus metrics at /metrics on this separate address (default: off)",
       [](Config& c, const std::string& v) { c.metrics_listen = v; }},
      {"--workers", "TURNAKI_WORKERS", "N", "request worker threads (default 16)",
       [](Config& c, const std::string& v) { c.workers = std::max(1, std::atoi(v.c_str())); }},
      {"--max-json-depth", "TURNAKI_MAX_JSON_DEPTH", "N",
       "refuse JSON bodies nested deeper than this (default 256)",
       [](Config& c, const std::string& v) { c.json_depth = at_least(v, 8); }},
      {"--max-connections", "TURNAKI_MAX_CONNECTIONS", "N",
       "open connections in all (default 4096)",
       [](Config& c, const std::string& v) { c.max_connections = at_least(v, 16); }},
      {"--connections-per-address", "TURNAKI_CONNECTIONS_PER_ADDRESS", "N",
       "open connections from one client address (default 256)",
       [](Config& c, const std::string& v) { c.connections_per_address = at_least(v, 1); }},
      {"--signups-per-address", "TURNAKI_SIGNUPS_PER_ADDRESS", "N",
       "new accounts per client address per hour, by password or e-mail link (default 30)",
       [](Config& c, const std::string& v) { c.signups_per_address = at_least(v, 1); }},
      {"--signups-per-hour", "TURNAKI_SIGNUPS_PER_HOUR", "N",
       "new accounts per hour from everyone (default 1000)",
       [](Config& c, const std::string& v) { c.signups_per_hour = at_least(v, 1); }},
      {"--loopback-origins", "TURNAKI_LOOPBACK_ORIGINS", "on|off",
       "trust http://localhost and 127.0.0.1 pages on any port for CORS and redirects "
       "(default on only when the public URL is on loopback)",
       [](Config& c, const std::string& v) { c.loopback_origins = v; }},
      {"--trusted-proxy", "TURNAKI_TRUSTED_PROXY", "ADDR[/BITS]",
       "reverse proxy whose X-Forwarded-For / Forwarded names the client; repeatable",
       [](Config& c, const std::string& v) {
         // Splits at commas, trims spaces and drops blank pieces: "a, b ,,c" adds a, b and c. The
         // form of an address is not checked here; the ProxyTrust constructor throws for a
         // malformed entry.
         std::istringstream list(v);  // the environment variable may list several
         for (std::string one; std::getline(list, one, ',');)
           if (const auto t = one.find_first_not_of(' '); t != std::string::npos)
             c.trusted_proxies.push_back(one.substr(t, one.find_last_not_of(' ') - t + 1));
       }},
      {"--quota-rows", "TURNAKI_QUOTA_ROWS", "N",
       "rows one account may keep: documents, versions, share links, templates (default 20000)",
       [](Config& c, const std::string& v) { c.quota_rows = at_least(v, 1); }},
      {"--quota-bytes", "TURNAKI_QUOTA_BYTES", "N",
       "bytes of documents one account may keep (default 209715200, 200 MiB)",
       [](Config& c, const std::string& v) { c.quota_bytes = at_least(v, 1024); }},
  };
  return opts;
}

}  // namespace

// Builds the whole text in memory and returns it; printing is left to the caller.
std::string help_text() {
  std::ostringstream out;
  out << "turnaki-server " << TURNAKI_VERSION
      << ": accounts, cloud library, share links and the web site's endpoints.\n\n"
         "Usage:\n"
         "  turnaki-server [OPTIONS]             run the server\n"
         "  turnaki-server keys --data DIR       print the public (anon) and service keys\n"
         "  turnaki-server mail --data DIR       print the development mail folder, newest last\n"
         "  turnaki-server migrate [OPTIONS]     apply the database migrations and exit\n"
         "  turnaki-server backup --data DIR OUT copy the SQLite database to OUT while it runs\n"
         "  turnaki-server admin COMMAND …       manage accounts and templates (admin help)\n"
         "  turnaki-server --help                this text\n\n"
         "Options (each also read from the environment variable shown):\n";
  for (const auto& o : options()) {
    std::string left = std::string(o.flag) + (*o.arg ? std::string(" ") + o.arg : "");
    // Pads the left column to 26 characters: "--data DIR" has 10 and gets 16 spaces.
    // "--connections-per-address N" has 27, so it gets a single space to stay apart from its
    // description.
    out << "  " << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << o.help
        << " [" << o.env << "]\n";
  }
  // These settings have no row in the table, so a new secret has to be added both here and to the
  // getenv lines in parse_args.
  out << "\nSecrets only from the environment: TURNAKI_JWT_SECRET (share one token secret between\n"
         "several servers), TURNAKI_SMTP_PASSWORD, TURNAKI_OIDC_CLIENT_SECRET, TURNAKI_MEDIA_KEY.\n"
         "Without TURNAKI_JWT_SECRET the token secret is generated on first start into the data\n"
         "folder (owner-only permissions).\n";
  return out.str();
}

// Returns at the first bad word or at --help, before the secrets and derived defaults are filled
// in. Callers have to look at error and command before relying on config.
ParsedArgs parse_args(int argc, char** argv) {
  ParsedArgs r;
  r.command = "serve";
  Config& c = r.config;
  // Has to run before the flags are read, so that a flag can override its variable. A variable
  // that is set but empty counts as unset.
  for (const auto& o : options()) {
    if (const char* v = std::getenv(o.env); v && *v) {
      // Options with a value take whatever text is there. For a switch, "0" or "no" leaves the
      // default alone, because its setter ignores the text and would turn it on.
      if (*o.arg)
        o.set(c, v);
      else if (std::string(v) == "1" || std::string(v) == "true")
        o.set(c, v);
    }
  }
  // Tells the first --listen flag from later ones, so that the environment's address is dropped
  // just once.
  bool listen_from_flags = false;
  int i = 1;
  // Only the first word can name a command, and only if it does not start with a dash; otherwise
  // the command stays "serve" and option parsing starts at word 1.
  if (argc > 1 && argv[1][0] != '-') {
    r.command = argv[1];
    if (r.command != "keys" && r.command != "mail" && r.command != "serve" &&
        r.command != "backup" && r.command != "migrate" && r.command != "admin") {
      r.error = "unknown command: " + r.command;
      return r;
    }
    i = 2;
  }
  for (; i < argc; ++i) {
    std::string a = argv[i];
    // Takes effect when the loop reaches it: words after it are not looked at, but an error in an
    // earlier word is reported instead.
    if (a == "--help" || a == "-h") {
      r.command = "help";
      return r;
    }
    // Words after a command are its operands (the backup's target, the admin's action).
    if (a.empty() || a[0] != '-' || a == "-") {
      // An empty word and a lone "-" also count as operands, not options, so they are refused for
      // the other commands.
      if (r.command != "backup" && r.command != "admin") {
        r.error = "unexpected argument: " + a;
        return r;
      }
      r.operands.push_back(a);
      continue;
    }
    std::string value;
    bool inline_value = false;
    // Splits at the first equals sign, so "--database=x?a=b" gives the flag "--database" and the
    // value "x?a=b". Words with a single dash are left whole.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inline_value = true;
    }
    const Option* found = nullptr;
    // Flags have to match in full; abbreviations are not accepted.
    for (const auto& o : options())
      if (a == o.flag) found = &o;
    if (!found) {
      r.error = "unknown option: " + a;
      return r;
    }
    // The next word is taken as the value even when it starts with a dash, which is what makes
    // "--access-log -" work. Advancing i keeps the loop from reading that word again as an option.
    if (*found->arg && !inline_value) {
      if (i + 1 >= argc) {
        r.error = a + " needs a value";
        return r;
      }
      value = argv[++i];
    }
    // Flags replace the environment's address instead of adding to it: with A in TURNAKI_LISTEN,
    // "--listen B --listen C" listens on B and C. The other repeatable options keep the
    // environment's value and add to it.
    if (a == "--listen" && !listen_from_flags) {
      c.listen.clear();
      listen_from_flags = true;
    }
    found->set(c, value);
  }
  // The secrets have no flag, because command-line arguments can be seen in the system's process
  // list.
  if (const char* v = std::getenv("TURNAKI_JWT_SECRET")) c.jwt_secret = v;
  if (const char* v = std::getenv("TURNAKI_SMTP_PASSWORD")) c.smtp_password = v;
  if (const char* v = std::getenv("TURNAKI_OIDC_CLIENT_SECRET")) c.oidc_client_secret = v;
  if (const char* v = std::getenv("TURNAKI_MEDIA_KEY")) c.media_key = v;
  // Has to come before the public URL is derived, since that uses the first listen address and
  // front() needs a non-empty list.
  if (c.listen.empty()) c.listen.push_back("127.0.0.1:54321");
  // Both marks have to be taken before the defaults below fill the URLs in; afterwards a given URL
  // and a derived one look the same.
  c.public_url_given = !c.public_url.empty();
  c.site_url_given = !c.site_url.empty();
  if (c.public_url.empty()) c.public_url = "http://" + c.listen.front();
  while (!c.public_url.empty() && c.public_url.back() == '/') c.public_url.pop_back();
  // Comes after the public URL is trimmed, so the copy is trimmed too. A given site URL loses its
  // slashes below, as the Origin header browsers send has none at the end.
  if (c.site_url.empty()) c.site_url = c.public_url;
  while (!c.site_url.empty() && c.site_url.back() == '/') c.site_url.pop_back();
  // Checked once both sources are merged, because the setter stores any text. "auto" has to pass,
  // being the value when nothing was set.
  if (c.loopback_origins != "on" && c.loopback_origins != "off" && c.loopback_origins != "auto")
    r.error = "--loopback-origins takes on or off";
  return r;
}

}  // namespace turnaki
