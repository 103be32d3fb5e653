#pragma once
// Around every request: its id (X-Request-Id), one access-log line, the request metrics and
// the headers every answer carries. Kept apart from routing so handlers never see it.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "http.hpp"

namespace turnaki {

class App;

// Where access-log lines go: "-" standard output, "off" nowhere, anything else a file (appended).
class AccessLog {
 public:
  explicit AccessLog(const std::string& destination);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;
  void write(const std::string& line);

 private:
  std::mutex m_;
  std::FILE* out_ = nullptr;
  bool own_ = false;
};

// The id a client sent when it is sane (1-128 of A-Z a-z 0-9 . _ : -), else a fresh one.
std::string request_id_for(std::string_view incoming);
// The path and query for the log, with the values of secret-bearing parameters replaced.
std::string loggable_target(std::string_view raw_path, std::string_view raw_query);

// Runs the application's handler for one request and does all of the above around it.
Response handle_observed(App& app, AccessLog& log, Request& req);

}  // namespace turnaki
