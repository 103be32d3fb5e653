// Backend benchmark: sync_saved_item and a 200-row list under 50 concurrent clients through a
// real turnaki-server, next to the same statements run straight through the database's own API
// in the same run; and start-up to first answer.
// Usage: turnaki_server_bench SERVER_BINARY [postgresql://…]

#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Each client syncs an item of its own, so this may not exceed the 200 items created in main.
constexpr int kClients = 50;
constexpr double kSeconds = 3.0;

struct Figures {
  double per_second = 0;
  double p99_ms = 0;
};

// Runs `op` from `clients` threads for kSeconds; each thread gets its index.
Figures measure(int clients, const std::function<std::function<void()>(int)>& make_op) {
  // Every thread appends to its own list, so timing needs no lock; the lists are merged only after
  // all threads have been joined.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::vector<std::function<void()>> ops;
  // All operations are made before the clock starts, which keeps connecting and preparing
  // statements out of the figures.
  for (int i = 0; i < clients; ++i) ops.push_back(make_op(i));
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      auto& lat = latencies[static_cast<std::size_t>(i)];
      while (!stop.load(std::memory_order_relaxed)) {
        const auto t0 = Clock::now();
        // An exception from here leaves the thread function and ends the program, so a failed
        // operation never counts as a fast one.
        ops[static_cast<std::size_t>(i)]();
        lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  stop = true;
  for (auto& t : threads) t.join();
  // Taken after the joins because operations under way at the stop signal still finish and are
  // counted; dividing by kSeconds would overstate the rate.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Figures f;
  f.per_second = static_cast<double>(all.size()) / elapsed;
  // Picks the value at 99 percent of the sorted list: with 1000 samples that is index 990.
  f.p99_ms =
      all.empty() ? 0 : all[std::min(all.size() - 1, static_cast<std::size_t>(all.size() * 0.99))];
  return f;
}

// One keep-alive HTTP connection.
class Client {
 public:
  // Takes a numeric address, since make_address does not look up names. A refused connection
  // throws, which start_server relies on while it waits.
  Client(const std::string& host, unsigned short port) : stream_(ioc_) {
    stream_.connect(tcp::endpoint(net::ip::make_address(host), port));
  }
  std::pair<int, std::string> request(
      http::verb verb, const std::string& target, const std::string& body,
      const std::vector<std::pair<std::string, std::string>>& headers) {
    // 11 means HTTP/1.1, where a connection stays open unless one side says otherwise.
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, "bench");
    for (const auto& [k, v] : headers) req.set(k, v);
    req.body() = body;
    // Sets the length header from the body, so it has to follow the assignment of the body.
    req.prepare_payload();
    http::write(stream_, req);
    http::response<http::string_body> res;
    // The buffer lives as long as the connection, because a read may take in bytes beyond the
    // current response.
    http::read(stream_, buffer_, res);
    return {static_cast<int>(res.result_int()), res.body()};
  }

 private:
  net::io_context ioc_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

struct Server {
  pid_t pid = -1;
  std::string host;
  unsigned short port = 0;
  double startup_ms = 0;
};

// Starts the server as a child process, reads its address from its output through a pipe, and then
// polls until it answers. The time runs from just before the fork to the first 200 from /health.
// The caller has to stop the process and wait for it.
Server start_server(const std::string& binary, const std::string& data,
                    const std::string& database) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  const auto t0 = Clock::now();
  Server s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    // Port 0 lets the system choose a free port, which is why the real one must be read back from
    // the output.
    std::vector<std::string> args = {binary,        "--data",        data,        "--listen",
                                     "127.0.0.1:0", "--autoconfirm", "--workers", "32"};
    if (!database.empty()) {
      args.push_back("--database");
      args.push_back(database);
    }
    // Holds pointers into the strings of `args`, so it is filled only after the last argument has
    // been added.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only if execv fails. _exit ends the child without running the parent's exit handlers
    // or flushing its copied output buffers.
    _exit(127);
  }
  // While the parent held its own writing end open, read could never report the end of the output,
  // and a server that died early would hang the benchmark.
  close(out[1]);
  std::string text;
  char buf[256];
  // A read may return part of a line, so the text is collected and searched as a whole. The
  // address is expected to have arrived by the time "ready in" has.
  while (text.find("ready in") == std::string::npos) {
    const auto n = read(out[0], buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("server did not start");
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  const auto at = text.find("http://") + 7;
  const auto colon = text.find(':', at);
  s.host = text.substr(at, colon - at);
  s.port = static_cast<unsigned short>(std::stoi(text.substr(colon + 1)));
  // Start-up ends with the first answer to a request.
  for (;;) {
    // A refused connection is expected here and just leads to another try. There is no pause
    // between tries, as a sleep would be added to the measured start-up time.
    try {
      Client c(s.host, s.port);
      if (c.request(http::verb::get, "/health", "", {}).first == 200) break;
    } catch (...) {
    }
  }
  s.startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  return s;
}

std::string keys_anon(const std::string& binary, const std::string& data) {
  const std::string cmd = binary + " keys --data " + data;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  // Steps over the 5 characters of "anon=" and takes the rest of the line: "anon=abc" gives "abc".
  const auto at = out.find("anon=") + 5;
  return out.substr(at, out.find('\n', at) - at);
}

struct Row {
  std::string what, db;
  Figures server, bare;
};

void print(const std::vector<Row>& rows) {
  std::printf("%-22s %-10s %12s %10s %12s %10s %8s\n", "operation", "database", "server/s",
              "p99 ms", "bare/s", "p99 ms", "ratio");
  // The ratio says how many times faster the database is alone: 3000 bare against 2000 through the
  // server prints 1.50x. A server rate of zero prints 0.00x instead of dividing.
  for (const auto& r : rows)
    std::printf("%-22s %-10s %12.0f %10.2f %12.0f %10.2f %7.2fx\n", r.what.c_str(), r.db.c_str(),
                r.server.per_second, r.server.p99_ms, r.bare.per_second, r.bare.p99_ms,
                r.server.per_second > 0 ? r.bare.per_second / r.server.per_second : 0.0);
}

// The order matters: the direct statements read updated_at by its position, index 9, and the list
// reads exactly ten columns.
std::string row_columns() {
  return "id, owner_id, type, title, description, config, thumbnail, is_archived, created_at, "
         "updated_at";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: turnaki_server_bench SERVER_BINARY [postgresql://…]\n";
    return 2;
  }
  const std::string binary = argv[1];
  const std::string pg = argc > 2 ? argv[2] : "";
  // A braced list of pairs that start with a string becomes a JSON object; json::array makes sure
  // that the entries form a list.
  const json config = {
      {"id", "w"},
      {"title", "Bench"},
      {"entries", json::array({{{"text", "Amy"}}, {{"text", "Ben"}}, {{"text", "Cal"}}})}};
  std::vector<Row> rows;
  double startup_sqlite = 0;
  // Both databases go through the same steps, and PostgreSQL is skipped when no address was given.
  // Each round first measures through the server, then stops it and repeats the work directly.
  for (const std::string& db : {std::string("SQLite"), std::string("PostgreSQL")}) {
    if (db == "PostgreSQL" && pg.empty()) continue;
    // The process id and database name keep runs and rounds apart; a leftover folder of the same
    // name is cleared before the server starts.
    const std::string data =
        std::filesystem::temp_directory_path() / ("turnaki-bench-" + std::to_string(getpid()) + db);
    std::filesystem::remove_all(data);
    Server s = start_server(binary, data, db == "SQLite" ? "" : pg);
    if (db == "SQLite") startup_sqlite = s.startup_ms;
    const std::string anon = keys_anon(binary, data);
    // One account with 200 items for the list; one item per client for the syncs.
    Client setup(s.host, s.port);
    // The token is read from the sign-up answer itself, with no confirmation step between, in line
    // with the --autoconfirm flag in start_server.
    const auto signup = json::parse(
        setup
            .request(
                http::verb::post, "/auth/v1/signup",
                json{{"email", "bench-" + db + "@example.com"}, {"password", "bench-pass"}}.dump(),
                {{"apikey", anon}, {"content-type", "application/json"}})
            .second);
    const std::string token = signup["access_token"];
    const std::string uid = signup["user"]["id"];
    // The last header asks for the created rows in the answer; their ids and stamps are needed
    // below.
    const std::vector<std::pair<std::string, std::string>> auth = {
        {"apikey", anon},
        {"authorization", "Bearer " + token},
        {"content-type", "application/json"},
        {"prefer", "return=representation"}};
    json items = json::array();
    for (int i = 0; i < 200; ++i)
      items.push_back({{"owner_id", uid},
                       {"type", "wheel"},
                       {"title", "Item " + std::to_string(i)},
                       {"config", config}});
    const auto created = json::parse(
        setup.request(http::verb::post, "/rest/v1/saved_items", items.dump(), auth).second);
    // Both lists share one index: stamps[i] is the updated_at of the item ids[i].
    std::vector<std::string> ids;
    std::vector<std::string> stamps;
    for (const auto& r : created) {
      ids.push_back(r["id"]);
      stamps.push_back(r["updated_at"]);
    }

    Row sync{"sync_saved_item", db, {}, {}};
    sync.server = measure(kClients, [&](int i) {
      // std::function needs something it can copy, and a Client cannot be copied, so the operation
      // holds it through a shared pointer.
      auto c = std::make_shared<Client>(s.host, s.port);
      // Each sync sends the stamp from the previous answer as the expected one, so the value must
      // survive between calls and belong to one client alone.
      auto stamp = std::make_shared<std::string>(stamps[static_cast<std::size_t>(i)]);
      const std::string id = ids[static_cast<std::size_t>(i)];
      // `auth` and `config` are captured by reference, which holds because measure joins its
      // threads before it returns.
      return [c, stamp, id, &auth, &config] {
        const auto [status, body] = c->request(http::verb::post, "/rest/v1/rpc/sync_saved_item",
                                               json{{"p_id", id},
                                                    {"p_expected_updated_at", *stamp},
                                                    {"p_title", "Synced"},
                                                    {"p_config", config},
                                                    {"p_snapshot", false}}
                                                   .dump(),
                                               auth);
        // With exceptions turned off, a body that is not JSON gives a discarded value. It fails
        // the object check, and the body then appears in the error text.
        const auto j = json::parse(body, nullptr, false);
        if (status != 200 || !j.is_object() || j.value("status", "") != "ok")
          throw std::runtime_error("sync failed: " + body);
        *stamp = j["row"]["updated_at"];
      };
    });
    Row list{"list 200 rows", db, {}, {}};
    list.server = measure(kClients, [&](int) {
      auto c = std::make_shared<Client>(s.host, s.port);
      const std::string target =
          "/rest/v1/saved_items?select=*&is_archived=eq.false&order=updated_at.desc&limit=200";
      return [c, target, &auth] {
        const auto [status, body] = c->request(http::verb::get, target, "", auth);
        // At least 100 bytes per row, 20000 in all, is a cheap sign of a full list; parsing the
        // JSON here would add the client's own work to the measured time.
        if (status != 200 || body.size() < 200 * 100) throw std::runtime_error("list failed");
      };
    });
    // The server must be gone before the direct runs, so that it neither competes for the
    // processor nor holds database locks; waitpid also collects its exit status.
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);

    // The same statements straight through the database's own API, on the same data.
    const std::string select_item =
        "SELECT " + row_columns() + " FROM saved_items WHERE id = $1 AND owner_id = $2";
    // The condition on the old stamp makes the update touch no row if the item has changed since
    // it was read.
    const std::string update_item =
        "UPDATE saved_items SET title = $3, config = $4, updated_at = $5 WHERE id = $1 AND "
        "owner_id = $2 AND updated_at = $6";
    const std::string list_items = "SELECT " + row_columns() +
                                   " FROM saved_items WHERE owner_id = $1 AND is_archived = 0 "
                                   "ORDER BY updated_at DESC, id ASC LIMIT 200";
    const std::string cfg = config.dump();
    // Shared by all clients. The added 100000 keeps the fraction at six digits: tick 5 gives
    // .100005, and after 800000 ticks the values repeat.
    std::atomic<long> tick{0};
    auto stamp_now = [&] {
      return "2030-01-01T00:00:00." + std::to_string(100000 + (tick++ % 800000)) + "+00:00";
    };
    if (db == "SQLite") {
      const std::string file = data + "/turnaki.db";
      auto open = [&] {
        sqlite3* h = nullptr;
        // Without SQLite's own mutex a connection may be used by only one thread at a time, so
        // each client opens its own.
        sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // A writer that finds the database locked waits up to 5 seconds instead of failing at
        // once.
        sqlite3_busy_timeout(h, 5000);
        sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr);
        return h;
      };
      // SQLite treats $3 as a name and numbers names by first appearance, which would make the
      // title parameter 1 in the update. ?3 fixes the number, so the binds match those used for
      // PostgreSQL.
      auto q = [](const std::string& sql) {
        std::string out = sql;
        for (auto& ch : out)
          if (ch == '$') ch = '?';
        return out;
      };
      sync.bare = measure(kClients, [&](int i) {
        sqlite3* h = open();
        sqlite3_stmt *sel, *upd;
        sqlite3_prepare_v2(h, q(select_item).c_str(), -1, &sel, nullptr);
        sqlite3_prepare_v2(h, q(update_item).c_str(), -1, &upd, nullptr);
        const std::string id = ids[static_cast<std::size_t>(i)];
        auto last = std::make_shared<std::string>();
        return [=, &uid, &cfg, &stamp_now] {
          // Takes the write lock at the start, so no other client can change the row between the
          // read and the update.
          sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
          sqlite3_bind_text(sel, 1, id.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(sel, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
          if (sqlite3_step(sel) == SQLITE_ROW)
            *last = reinterpret_cast<const char*>(sqlite3_column_text(sel, 9));
          // Reset keeps the bound values, so the later step reruns the query with the same id and
          // owner.
          sqlite3_reset(sel);
          const std::string next = stamp_now();
          sqlite3_bind_text(upd, 1, id.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(upd, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
          // A literal outlives the statement, so SQLite may keep the pointer; SQLITE_TRANSIENT
          // makes it copy the other texts.
          sqlite3_bind_text(upd, 3, "Synced", -1, SQLITE_STATIC);
          sqlite3_bind_text(upd, 4, cfg.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(upd, 5, next.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(upd, 6, last->c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_step(upd);
          sqlite3_reset(upd);
          sqlite3_step(sel);  // the row read back, as the procedure answers with it
          sqlite3_reset(sel);
          sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        };
      });
      list.bare = measure(kClients, [&](int) {
        sqlite3* h = open();
        sqlite3_stmt* st;
        sqlite3_prepare_v2(h, q(list_items).c_str(), -1, &st, nullptr);
        return [=, &uid] {
          sqlite3_bind_text(st, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
          int n = 0;
          while (sqlite3_step(st) == SQLITE_ROW) {
            // Fetches every column as text, so that the cost of reading the rows out is part of
            // the figure.
            for (int c = 0; c < 10; ++c) (void)sqlite3_column_text(st, c);
            ++n;
          }
          sqlite3_reset(st);
          if (n != 200) throw std::runtime_error("bare list failed");
        };
      });
    } else {
      // Prepared statements belong to their connection, so each client prepares its own. FOR
      // UPDATE locks the selected row until the commit, where SQLite's transaction locks the whole
      // database for writers.
      auto connect = [&] {
        PGconn* c = PQconnectdb(pg.c_str());
        PQclear(PQprepare(c, "sel", (select_item + " FOR UPDATE").c_str(), 2, nullptr));
        PQclear(PQprepare(c, "upd", update_item.c_str(), 6, nullptr));
        PQclear(PQprepare(c, "list", list_items.c_str(), 1, nullptr));
        return c;
      };
      sync.bare = measure(kClients, [&](int i) {
        PGconn* c = connect();
        const std::string id = ids[static_cast<std::size_t>(i)];
        return [=, &uid, &cfg, &stamp_now] {
          PQclear(PQexec(c, "BEGIN"));
          // Holds plain pointers into strings owned by the operation and by main; the same pair
          // serves both selects.
          const char* p2[] = {id.c_str(), uid.c_str()};
          PGresult* r = PQexecPrepared(c, "sel", 2, p2, nullptr, nullptr, 0);
          // Copied into a string because the text belongs to the result, which PQclear frees on
          // the next line.
          const std::string last = PQntuples(r) ? PQgetvalue(r, 0, 9) : "";
          PQclear(r);
          const std::string next = stamp_now();
          const char* p6[] = {id.c_str(),  uid.c_str(),  "Synced",
                              cfg.c_str(), next.c_str(), last.c_str()};
          PQclear(PQexecPrepared(c, "upd", 6, p6, nullptr, nullptr, 0));
          PQclear(PQexecPrepared(c, "sel", 2, p2, nullptr, nullptr, 0));
          PQclear(PQexec(c, "COMMIT"));
        };
      });
      list.bare = measure(kClients, [&](int) {
        PGconn* c = connect();
        return [=, &uid] {
          const char* p1[] = {uid.c_str()};
          PGresult* r = PQexecPrepared(c, "list", 1, p1, nullptr, nullptr, 0);
          // Only the row count is checked: libpq has already received the complete result when
          // PQexecPrepared returns.
          const int n = PQntuples(r);
          PQclear(r);
          if (n != 200) throw std::runtime_error("bare list failed");
        };
      });
    }
    // Stored only now because push_back copies the row, and both its server and bare figures have
    // to be filled in first.
    rows.push_back(sync);
    rows.push_back(list);
    std::filesystem::remove_all(data);
  }
  std::printf(
      "%d concurrent clients, %.0f s per figure; ratio = bare ÷ server requests/s (goal < 2x)\n\n",
      kClients, kSeconds);
  print(rows);
  std::printf("\nstart-up to first answer on SQLite: %.1f ms (goal < 100 ms)\n", startup_sqlite);
  return 0;
}
