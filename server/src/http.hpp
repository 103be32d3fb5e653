#pragma once
// The server's own view of a request and its answer, independent of the HTTP library.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace turnaki {

struct Request {
  std::string method;
  std::string path;                                          // decoded path without the query
  std::string raw_path;                                      // as sent, still percent-encoded
  std::string raw_query;                                     // after '?', still encoded
  std::vector<std::pair<std::string, std::string>> query;    // decoded, in order
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;
  std::string remote;  // client address

  std::string header(std::string_view name) const;  // empty when absent
  bool has_header(std::string_view name) const;
  std::optional<std::string> param(std::string_view name) const;  // first query value
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool head_only = false;

  Response& set(std::string name, std::string value);
  const std::string* find(std::string_view name) const;
};

Response json_response(int status, const nlohmann::json& body);
Response text_response(int status, std::string body,
                       std::string type = "text/plain; charset=utf-8");
Response redirect(const std::string& location);
Response empty_response(int status);

std::string url_decode(std::string_view s, bool plus_as_space);
std::string url_encode(std::string_view s);
std::vector<std::pair<std::string, std::string>> parse_query(std::string_view raw);
std::string lower(std::string_view s);
std::string trim(std::string_view s);

// JSON nested deeper than the limit (arrays and objects) is refused everywhere, before parsing.
void set_json_depth_limit(std::size_t depth);
std::size_t json_depth_limit();
bool json_too_deep(std::string_view text);

// Parses a JSON body; nothing for malformed or too deeply nested text.
std::optional<nlohmann::json> parse_json(std::string_view body);

}  // namespace turnaki
