#pragma once
// The application: settings, secrets, the database, and the routing of every request.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "config.hpp"
#include "db.hpp"
#include "http.hpp"
#include "secrets.hpp"

namespace turnaki {

enum class Role { Anon, Authenticated, Service };

struct Caller {
  Role role = Role::Anon;
  std::string uid;  // the user's id when authenticated
  std::string email;
  std::string session_id;
  std::string remote;  // client address, for rate limits
};

class App {
 public:
  App(Config cfg, Secrets secrets, std::unique_ptr<Database> db);
  Response handle(Request& req);
  // Request body cap for a path, checked before the body is read.
  static std::size_t body_limit(const std::string& method, const std::string& path);

  const Config& cfg() const { return cfg_; }
  const Secrets& secrets() const { return secrets_; }
  Database& db() { return *db_; }

  // Who is calling: from the apikey header and the bearer token. Fails with a ready answer.
  // `need_key` is false for public reads that browsers make without headers.
  std::optional<Caller> identify(const Request& req, Response& failure, bool need_key = true) const;
  // Origins whose pages may call this server and whose addresses may be redirect targets.
  bool origin_allowed(const std::string& origin) const;
  bool redirect_allowed(const std::string& url) const;
  // Counts one hit in a fixed window shared by every server process; false when over `max`.
  bool rate_limit(const std::string& bucket, long max, long window_seconds);
  void send_mail(const std::string& to, const std::string& subject, const std::string& text);

 private:
  Response route(Request& req);
  void add_cors(const Request& req, Response& res) const;

  Config cfg_;
  Secrets secrets_;
  std::unique_ptr<Database> db_;
};

// Thrown where a session would be issued to a banned account (`turnaki-server admin ban`).
struct UserBanned : std::runtime_error {
  UserBanned() : std::runtime_error("User is banned") {}
};

// Handlers by area (each file one area).
Response handle_auth(App& app, Request& req, const std::string& sub);
Response handle_rest(App& app, Request& req, const std::string& table);
Response handle_rpc(App& app, Request& req, const std::string& fn);
Response handle_storage(App& app, Request& req, const std::string& sub);
Response handle_site_api(App& app, Request& req);
std::optional<Response> serve_site(const App& app, const Request& req);

// Errors in the table interface's own form.
Response rest_error(int status, const std::string& code, const std::string& message,
                    const std::string& details = "", const std::string& hint = "");

}  // namespace turnaki
