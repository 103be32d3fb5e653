#pragma once
// The HTTP listener: asynchronous reads and writes on a few I/O threads, request handling on a
// pool of workers, so slow clients hold no worker. Every connection has a header size cap, a
// body cap chosen per path, and time-outs for the header, the body and idle keep-alive.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "http.hpp"

namespace turnaki {

struct HttpLimits {
  std::size_t header_bytes = 16 * 1024;
  int header_seconds = 15;
  int body_seconds = 30;
  int idle_seconds = 30;
  std::size_t max_connections = 4096;
  // One address may hold at most this many connections, so it cannot starve the others.
  std::size_t connections_per_address = 256;
  // Past this share of max_connections, connections that have not finished a request header
  // (and idle keep-alive ones) get a short time-out, shedding half-open clients early.
  double shed_at = 0.75;
  int shed_seconds = 2;
};

// Connections refused because their address was at its cap, for the operator's counters.
std::size_t refused_connections();

using Handler = std::function<Response(Request&)>;
using BodyLimit = std::function<std::size_t(const std::string& method, const std::string& path)>;

class HttpServer {
 public:
  HttpServer(const std::vector<std::string>& listen, int workers, HttpLimits limits,
             Handler handler, BodyLimit body_limit);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  // The addresses actually bound (port 0 resolves to the chosen port).
  std::vector<std::string> bound() const;
  std::size_t open_connections() const;
  void run();  // blocks until stop()
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace turnaki
