#pragma once
// Outgoing HTTP requests with a time and size cap (OpenID Connect, the spreadsheet export).
#include <string>
#include <vector>

namespace turnaki {

struct FetchResult {
  bool ok = false;         // a response arrived
  bool too_large = false;  // the body passed the cap
  long status = 0;
  std::string content_type;
  std::string body;
  std::string error;
};

struct FetchOptions {
  std::string method = "GET";
  std::vector<std::string> headers;
  std::string body;
  long timeout_seconds = 10;
  std::size_t max_bytes = 1024 * 1024;
  int max_redirects = 0;
};

FetchResult http_fetch(const std::string& url, const FetchOptions& options);

}  // namespace turnaki
