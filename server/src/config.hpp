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
