#pragma once
// Settings: command-line flags, each with an environment variable as fallback.
#include <string>
#include <vector>

namespace turnaki {

struct Config {
  std::string data_dir = "turnaki-data";
  std::vector<std::string> listen;  // HOST:PORT, one or more
  std::string database;             // empty: SQLite file in the data folder
  std::string site_dir;             // serve this production build with the single-page fallback
  std::string downloads_dir;        // files offered under /downloads/, listed in files.json
  std::string public_url;           // how browsers reach this server (links in mail, OIDC callback)
  bool public_url_given = false;
  bool site_url_given = false;
  std::string site_url;  // the web site's origin: default redirect target, allowed origin
  std::vector<std::string> extra_origins;
  bool confirm_email = true;
  std::string smtp_url, smtp_user, smtp_password, mail_from = "Turnaki <no-reply@turnaki.local>";
  std::string oidc_issuer, oidc_client_id, oidc_client_secret;
  std::string sheets_base = "https://docs.google.com";
  std::string media_key;
  std::string jwt_secret;  // overrides the generated one (several servers, one database)
  std::vector<std::string> site_connect;  // more backends the site's pages may call
  std::string access_log = "-";           // "-" standard output, "off", or a file
  std::string metrics_listen;             // HOST:PORT of the metrics listener; empty: none
  int workers = 16;
  long token_lifetime = 3600;
  // Limits against hostile clients.
  std::size_t json_depth = 256;               // deepest JSON nesting accepted in a body
  std::size_t max_connections = 4096;         // open connections in all
  std::size_t connections_per_address = 256;  // open connections from one client address
  long signups_per_address = 30;              // new accounts per client address per hour
  long signups_per_hour = 1000;               // new accounts per hour from everyone
  // Loopback pages (any port) may call this server and be redirect targets: on by default only
  // while the public address is itself on loopback (development, make run, make site).
  std::string loopback_origins = "auto";        // "on", "off" or "auto"
  std::vector<std::string> trusted_proxies;     // addresses or ADDRESS/BITS networks
  long quota_rows = 20000;                      // rows one account may own
  long long quota_bytes = 200LL * 1024 * 1024;  // bytes of stored documents one account may own
};

struct ParsedArgs {
  std::string command;  // "serve", "keys", "mail", "backup", "migrate", "admin" or "help"
  std::vector<std::string> operands;  // the command's words after it (backup OUT, admin …)
  Config config;
  std::string error;
};

ParsedArgs parse_args(int argc, char** argv);
std::string help_text();

}  // namespace turnaki
