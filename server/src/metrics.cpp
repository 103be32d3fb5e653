/*
 * Collects counters and histograms in one shared state behind a mutex and writes them out as
 * Prometheus text. Reporting calls lock the state, add to it and return, while rendering holds the
 * same lock for the whole text, so its recorded values belong to one moment. Route and limit names
 * become map keys, so both are capped to bound memory; callers are expected to pass routes through
 * route_label first, since recording a request does not apply that cap itself.
 */
#include "metrics.hpp"

#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>

namespace turnaki {
namespace {

// Upper bounds in seconds. They must ascend, because observe() stops at the first bound that fits.
constexpr std::array<double, 12> kRequestBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                    0.1,   0.25,   0.5,   1,    2.5,   10};
constexpr std::array<double, 9> kDbBuckets = {0.0001, 0.0005, 0.001, 0.0025, 0.005,
                                              0.01,   0.05,   0.25,  1};
constexpr std::size_t kMaxRoutes = 200;
constexpr std::size_t kMaxKinds = 64;

// With the request bounds, 0.003 s passes over 0.001 and 0.0025 and is counted under 0.005. A
// value of 30 s fits no bucket and shows only in total and sum, which is how it reaches the +Inf
// line.
template <std::size_t N>
struct Histogram {
  std::array<std::uint64_t, N> counts{};  // per bucket, not cumulative
  std::uint64_t total = 0;
  double sum = 0;
  void observe(double v, const std::array<double, N>& bounds) {
    for (std::size_t i = 0; i < N; ++i)
      if (v <= bounds[i]) {
        ++counts[i];
        break;
      }
    ++total;
    sum += v;
  }
};

// Nine significant digits without trailing zeros, so bounds print as "0.0025" or "10".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Label values here are made by the server itself, but escape them as the format asks anyway.
std::string label(std::string_view v) {
  std::string out;
  for (const char c : v) {
    // Quotes and backslashes get a backslash in front; a line break becomes the two characters \n,
    // since a raw one would split the sample line.
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// The format wants cumulative buckets, so stored counts of 2, 0 and 1 are written as 2, 2 and 3.
// The +Inf bucket uses total and therefore equals _count.
template <std::size_t N>
void write_histogram(std::ostringstream& out, const std::string& name, const std::string& labels,
                     const Histogram<N>& h, const std::array<double, N>& bounds) {
  const std::string sep = labels.empty() ? "" : ",";
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < N; ++i) {
    cumulative += h.counts[i];
    out << name << "_bucket{" << labels << sep << "le=\"" << number(bounds[i]) << "\"} "
        << cumulative << "\n";
  }
  out << name << "_bucket{" << labels << sep << "le=\"+Inf\"} " << h.total << "\n";
  // Without labels the sum and count lines carry no braces, while bucket lines still need them for
  // le.
  const std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out << name << "_sum" << braces << " " << number(h.sum) << "\n";
  out << name << "_count" << braces << " " << h.total << "\n";
}

struct State {
  mutable std::mutex m;
  std::map<std::tuple<std::string, std::string, int>, std::uint64_t> requests;
  std::map<std::string, Histogram<kRequestBuckets.size()>> latency;  // by route
  Histogram<kDbBuckets.size()> db;
  std::map<std::string, std::uint64_t> refusals;
  // Labels route_label has already handed out, kept to enforce kMaxRoutes.
  std::set<std::string> routes;
  std::function<std::size_t()> connections;
};

// Built on first use, which C++ makes thread-safe, so modules can report without caring about
// start-up order.
State& state() {
  static State s;
  return s;
}

}  // namespace

Metrics& metrics() {
  static Metrics m;
  return m;
}

void Metrics::request(const std::string& route, const std::string& method, int status,
                      double seconds) {
  auto& s = state();
  std::lock_guard lock(s.m);
  ++s.requests[{route, method, status}];
  s.latency[route].observe(seconds, kRequestBuckets);
}

void Metrics::database(double seconds) {
  auto& s = state();
  std::lock_guard lock(s.m);
  s.db.observe(seconds, kDbBuckets);
}

// Once 64 kinds exist, a new one is counted as "other" while known kinds keep their own counters.
void Metrics::rate_limited(std::string_view kind) {
  auto& s = state();
  std::lock_guard lock(s.m);
  std::string k(kind);
  if (!s.refusals.count(k) && s.refusals.size() >= kMaxKinds) k = "other";
  ++s.refusals[k];
}

// render() calls the source with the mutex held, so the source must not call back into the metrics
// or it would deadlock.
void Metrics::open_connections_from(std::function<std::size_t()> source) {
  auto& s = state();
  std::lock_guard lock(s.m);
  s.connections = std::move(source);
}

// The connection source is kept: it is wiring, not a recorded value.
void Metrics::reset() {
  auto& s = state();
  std::lock_guard lock(s.m);
  s.requests.clear();
  s.latency.clear();
  s.db = {};
  s.refusals.clear();
  s.routes.clear();
}

std::string Metrics::render() const {
  auto& s = state();
  std::lock_guard lock(s.m);
  std::ostringstream out;
  out << "# HELP turnaki_http_requests_total Finished HTTP requests by route, method and status.\n"
         "# TYPE turnaki_http_requests_total counter\n";
  for (const auto& [key, n] : s.requests) {
    const auto& [route, method, status] = key;
    out << "turnaki_http_requests_total{route=\"" << label(route) << "\",method=\"" << label(method)
        << "\",status=\"" << status << "\"} " << n << "\n";
  }
  out << "# HELP turnaki_http_request_duration_seconds Time from a request read to its answer.\n"
         "# TYPE turnaki_http_request_duration_seconds histogram\n";
  for (const auto& [route, h] : s.latency)
    write_histogram(out, "turnaki_http_request_duration_seconds", "route=\"" + label(route) + "\"",
                    h, kRequestBuckets);
  out << "# HELP turnaki_http_open_connections Client connections open now.\n"
         "# TYPE turnaki_http_open_connections gauge\n"
         "turnaki_http_open_connections "
      << (s.connections ? s.connections() : 0) << "\n";
  out << "# HELP turnaki_db_statement_duration_seconds Time spent in database statements.\n"
         "# TYPE turnaki_db_statement_duration_seconds histogram\n";
  write_histogram(out, "turnaki_db_statement_duration_seconds", "", s.db, kDbBuckets);
  out << "# HELP turnaki_rate_limit_refusals_total Requests refused by a rate limit, by limit.\n"
         "# TYPE turnaki_rate_limit_refusals_total counter\n";
  for (const auto& [kind, n] : s.refusals)
    out << "turnaki_rate_limit_refusals_total{limit=\"" << label(kind) << "\"} " << n << "\n";
  return out.str();
}

// "/rest/v1/saved_items/7" gives "/rest/v1/saved_items", and "/rest/v1/Foo" gives
// "/rest/v1/:other" because of the capital. The rpc area must stand before "/rest/v1/", or its
// calls would all be labelled "/rest/v1/rpc".
std::string route_label(std::string_view path, bool site) {
  static constexpr std::string_view areas[] = {"/auth/v1/",    "/rest/v1/rpc/", "/rest/v1/",
                                               "/storage/v1/", "/api/",         "/realtime/v1/"};
  std::string out;
  for (const auto area : areas) {
    if (path.substr(0, area.size()) != area) continue;
    const auto rest = path.substr(area.size());
    const auto seg = rest.substr(0, rest.find('/'));
    const bool plain =
        !seg.empty() && seg.size() <= 40 &&
        seg.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string_view::npos;
    out = std::string(area) + (plain ? std::string(seg) : ":other");
    break;
  }
  if (out.empty()) {
    if (path == "/health" || path == "/metrics") return std::string(path);
    return site ? "site" : "other";
  }
  auto& s = state();
  std::lock_guard lock(s.m);
  // Checked before the cap, so a label admitted earlier keeps its name when the set is full; only
  // new ones turn into "other".
  if (s.routes.count(out)) return out;
  if (s.routes.size() >= kMaxRoutes) return "other";
  s.routes.insert(out);
  return out;
}

}  // namespace turnaki
