// turnaki-server: run the server, or one of the operator's commands (keys, mail, backup, migrate,
// admin).
#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "commands.hpp"
#include "config.hpp"
#include "crypto.hpp"
#include "http_server.hpp"
#include "mail.hpp"
#include "metrics.hpp"
#include "migrations.hpp"
#include "request_log.hpp"
#include "secrets.hpp"
#include "server.hpp"

using namespace turnaki;

namespace {
// SIGINT and SIGTERM are taken by one thread with sigwait, not by a handler: stopping the listener
// from a handler could interrupt a thread inside the listener's own lock and hang for good.
class StopOnSignal {
 public:
  // Needs block() to have run first in this thread: the new thread inherits the mask, and sigwait
  // requires its signals to be blocked. The thread keeps a pointer to this object, which is why
  // copying is deleted.
  explicit StopOnSignal(std::function<void()> stop) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    thread_ = std::thread([this, stop = std::move(stop)] {
      int signal = 0;
      sigwait(&signals_, &signal);
      // The destructor wakes this thread with a signal of its own; done_ tells that wake-up from a
      // real request to stop.
      if (!done_) stop();
    });
  }
  // Every thread started later inherits the mask, so only the waiting thread takes the signals.
  static void block() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
  }
  // The flag must be set before the signal is sent, or the thread could wake, see false and call
  // stop() during teardown. The join keeps the object alive until the thread has finished with it.
  ~StopOnSignal() {
    done_ = true;
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

 private:
  sigset_t signals_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The metrics listener answers /metrics only; it is meant for a private address.
Response serve_metrics(const Request& req) {
  // A wrong method gets the same 404 as an unknown path.
  if (req.path != "/metrics" || (req.method != "GET" && req.method != "HEAD"))
    return text_response(404, "Not found\n");
  auto res = text_response(200, metrics().render(), "text/plain; version=0.0.4; charset=utf-8");
  res.head_only = req.method == "HEAD";
  return res;
}
}  // namespace

int main(int argc, char** argv) {
  // Taken first, so the ready time printed later includes opening and migrating the database.
  const auto started = std::chrono::steady_clock::now();
  ParsedArgs args = parse_args(argc, argv);
  if (!args.error.empty()) {
    std::cerr << "turnaki-server: " << args.error << "\nTry turnaki-server --help\n";
    // Exit code 2 means a bad command line; 1 is used for failures while running.
    return 2;
  }
  if (args.command == "help") {
    std::cout << help_text();
    return 0;
  }
  Config& cfg = args.config;
  // Everything the server writes into its data folder is for its owner only.
  umask(077);
  try {
    crypto_init();
    // Reading mail comes before the secrets and the database are touched, so it needs neither.
    if (args.command == "mail") {
      std::cout << read_mail_folder(cfg.data_dir);
      return 0;
    }
    if (args.command == "backup") return run_backup(cfg, args.operands);
    if (args.command == "migrate") return run_migrate(cfg);
    if (args.command == "keys") {
      const KeysResult keys = secrets_for_keys(cfg.data_dir, cfg.jwt_secret);
      if (!keys.error.empty()) {
        std::cerr << "turnaki-server keys: " << keys.error << "\n";
        return 1;
      }
      // Notes go to standard error, which leaves only the two key lines on standard output for
      // scripts to read.
      if (keys.created)
        std::cerr << "turnaki-server keys: made a new token secret in " << cfg.data_dir
                  << " (servers that set TURNAKI_JWT_SECRET use theirs, not this one)\n";
      std::cout << "anon=" << keys.secrets.anon_key << "\nservice=" << keys.secrets.service_key
                << "\n";
      return 0;
    }
    const Secrets secrets = load_or_create_secrets(cfg.data_dir, cfg.jwt_secret);
    if (args.command == "admin") {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      return run_admin(cfg, secrets, args.operands);
    }
    record_secret_source(cfg.data_dir, secrets, !cfg.jwt_secret.empty());
    // Global libcurl set-up belongs before other threads use the library, so it is done ahead of
    // the listeners.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string db_url = database_location(cfg);
    auto db = Database::open(db_url);
    migrate(*db);
    // Declared empty because the listener needs its handler now, while App needs the bound
    // address. The handler captures the pointer by reference and dereferences it per request, so
    // app must be filled before server.run().
    std::unique_ptr<App> app;
    AccessLog access_log(cfg.access_log);
    // Must come before the listeners are built, so that threads they start inherit the blocked
    // signals.
    StopOnSignal::block();
    HttpLimits limits;
    limits.max_connections = cfg.max_connections;
    limits.connections_per_address = cfg.connections_per_address;
    HttpServer server(
        cfg.listen, cfg.workers, limits,
        [&app, &access_log](Request& r) { return handle_observed(*app, access_log, r); },
        &App::body_limit);
    metrics().open_connections_from([&server] { return server.open_connections(); });
    std::unique_ptr<HttpServer> metrics_server;
    // The metrics listener gets one worker, the default limits and a body cap of zero, since it
    // only answers reads.
    if (!cfg.metrics_listen.empty())
      metrics_server = std::make_unique<HttpServer>(
          std::vector<std::string>{cfg.metrics_listen}, 1, HttpLimits{}, serve_metrics,
          [](const std::string&, const std::string&) { return std::size_t{0}; });
    // With port 0 the address is known only once bound.
    if (!cfg.public_url_given) cfg.public_url = "http://" + server.bound().front();
    // Falls back to public_url, so it has to follow the line that may fill that in, and both must
    // be settled before App is built from cfg.
    if (!cfg.site_url_given) cfg.site_url = cfg.public_url;
    app = std::make_unique<App>(cfg, secrets, std::move(db));
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // just returns an error.
    signal(SIGPIPE, SIG_IGN);
    // Declared after both servers, so it is destroyed first and its thread is joined while they
    // still exist.
    StopOnSignal stopper([&server, &metrics_server] {
      server.stop();
      if (metrics_server) metrics_server->stop();
    });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    for (const auto& b : server.bound())
      std::cout << "turnaki-server listening on http://" << b << "\n";
    std::thread metrics_thread;
    if (metrics_server) {
      std::cout << "turnaki-server metrics on http://" << metrics_server->bound().front()
                << "/metrics\n";
      metrics_thread = std::thread([&metrics_server] { metrics_server->run(); });
    }
    // std::endl flushes, so whoever waits for the ready line sees it before run() blocks.
    std::cout << "turnaki-server ready in " << ms << " ms ("
              << (cfg.database.empty() ? "SQLite " + db_url : std::string("PostgreSQL")) << ")"
              << std::endl;
    server.run();
    // run() on the main listener has returned, so the metrics one is stopped as well to let its
    // thread end. Destroying a thread that is still joinable would terminate the process.
    if (metrics_thread.joinable()) {
      metrics_server->stop();
      metrics_thread.join();
    }
  } catch (const std::exception& e) {
    std::cerr << "turnaki-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
