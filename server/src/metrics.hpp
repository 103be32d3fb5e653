#pragma once
// The server's counters, exposed in the Prometheus text format on the metrics listener. One
// process-wide registry: any module reports into it with a single call, without a handle.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace turnaki {

class Metrics {
 public:
  // One finished request: its route (a bounded label, see route_label), method, status, duration.
  void request(const std::string& route, const std::string& method, int status, double seconds);
  // Time spent inside one database statement.
  void database(double seconds);
  // A request refused by a rate limit; `kind` names the limit (e.g. "signin", "signup").
  void rate_limited(std::string_view kind);
  // Where the open-connection gauge reads from (the HTTP listener).
  void open_connections_from(std::function<std::size_t()> source);

  std::string render() const;
  // A test hook: forget every value.
  void reset();
};

Metrics& metrics();

// Reports the time until it goes out of scope as one database statement.
class StatementTimer {
 public:
  StatementTimer() : start_(std::chrono::steady_clock::now()) {}
  ~StatementTimer() {
    metrics().database(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
  }
  StatementTimer(const StatementTimer&) = delete;
  StatementTimer& operator=(const StatementTimer&) = delete;

 private:
  std::chrono::steady_clock::time_point start_;
};

// The route label of a path: the area and its next segment ("/rest/v1/saved_items"), never ids,
// and at most a fixed number of distinct labels, so a flood of odd paths cannot grow the registry.
std::string route_label(std::string_view path, bool site);

}  // namespace turnaki
