// turnaki-server: run the server, or print its keys or its development mail.
#include <curl/curl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "config.hpp"
#include "crypto.hpp"
#include "http_server.hpp"
#include "mail.hpp"
#include "migrations.hpp"
#include "secrets.hpp"
#include "server.hpp"

using namespace turnaki;

namespace {
HttpServer* running = nullptr;
}

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  ParsedArgs args = parse_args(argc, argv);
  if (!args.error.empty()) {
    std::cerr << "turnaki-server: " << args.error << "\nTry turnaki-server --help\n";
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
    if (args.command == "mail") {
      std::cout << read_mail_folder(cfg.data_dir);
      return 0;
    }
    const Secrets secrets = load_or_create_secrets(cfg.data_dir, cfg.jwt_secret);
    if (args.command == "keys") {
      std::cout << "anon=" << secrets.anon_key << "\nservice=" << secrets.service_key << "\n";
      return 0;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string db_url = cfg.database;
    if (db_url.empty()) db_url = (std::filesystem::path(cfg.data_dir) / "turnaki.db").string();
    auto db = Database::open(db_url);
    migrate(*db);
    std::unique_ptr<App> app;
    HttpServer server(
        cfg.listen, cfg.workers, HttpLimits{}, [&app](Request& r) { return app->handle(r); },
        &App::body_limit);
    // With port 0 the address is known only once bound.
    if (!cfg.public_url_given) cfg.public_url = "http://" + server.bound().front();
    if (!cfg.site_url_given) cfg.site_url = cfg.public_url;
    app = std::make_unique<App>(cfg, secrets, std::move(db));
    running = &server;
    struct sigaction sa {};
    sa.sa_handler = [](int) {
      if (running) running->stop();
    };
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    for (const auto& b : server.bound())
      std::cout << "turnaki-server listening on http://" << b << "\n";
    std::cout << "turnaki-server ready in " << ms << " ms ("
              << (cfg.database.empty() ? "SQLite " + db_url : std::string("PostgreSQL")) << ")"
              << std::endl;
    server.run();
    running = nullptr;
  } catch (const std::exception& e) {
    std::cerr << "turnaki-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
