/*
 * Wraps the application's handler so that a request is timed, given an id, counted in the metrics
 * and written as one log line, even when the handler throws a standard exception. handle_observed
 * drives it: it picks the id first, runs the handler, finishes the response headers and then
 * builds the line. Text from the request line passes through escaping and redaction on its way
 * into the log. The log object is shared between requests, so it guards its stream with a mutex.
 */
#include "request_log.hpp"

#include <array>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "crypto.hpp"
#include "jwt.hpp"
#include "metrics.hpp"
#include "security_headers.hpp"
#include "server.hpp"
#include "timefmt.hpp"

namespace turnaki {

AccessLog::AccessLog(const std::string& destination) {
  // For "off" out_ stays null, which write takes as the sign to do nothing.
  if (destination == "off") return;
  if (destination.empty() || destination == "-") {
    out_ = stdout;
    return;
  }
  out_ = std::fopen(destination.c_str(), "a");
  if (!out_) throw std::runtime_error("cannot open the access log " + destination);
  // Set only for a file opened here, so the destructor leaves stdout open.
  own_ = true;
}

AccessLog::~AccessLog() {
  if (own_) std::fclose(out_);
}

void AccessLog::write(const std::string& line) {
  if (!out_) return;
  // One lock covers text, newline and flush, so lines from different threads cannot mix.
  std::lock_guard lock(m_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

std::string request_id_for(std::string_view incoming) {
  const bool sane = !incoming.empty() && incoming.size() <= 128 &&
                    incoming.find_first_not_of(
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                        "0123456789._:-") == std::string_view::npos;
  return sane ? std::string(incoming) : random_hex(16);
}

namespace {

// Query parameters whose values are secrets or grant access; their names stay, their values go.
bool secret_parameter(std::string_view name) {
  static constexpr std::array<std::string_view, 14> names = {
      "access_token", "apikey",     "auth_code", "code",         "id_token",
      "key",          "password",   "pass",      "secret",       "refresh_token",
      "token",        "token_hash", "signature", "client_secret"};
  // Decoded and lowercased before comparing, so "%54oken" is recognised as "token".
  const std::string n = lower(url_decode(name, true));
  for (const auto s : names)
    if (n == s) return true;
  return false;
}

// Quotes and backslashes would let a path forge fields of its own line.
void append_escaped(std::string& out, std::string_view s) {
  for (const char c : s) {
    // Escaped bytes become a percent sign and two hex digits: a quote turns into %22, a newline
    // into %0A.
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
}

std::string caller_id(const App& app, const Request& req) {
  const std::string auth = req.header("authorization");
  // "bearer " is 7 characters long. A shorter header fails this comparison, so the substr(7) below
  // never starts past its end.
  if (lower(auth.substr(0, 7)) != "bearer ") return "-";
  const auto t = jwt_verify(trim(auth.substr(7)), app.secrets().jwt_secret, now_micros() / 1000000);
  if (t.error != JwtError::None || t.claims.value("role", "") != "authenticated") return "-";
  const auto sub = t.claims.find("sub");
  return sub != t.claims.end() && sub->is_string() ? sub->get<std::string>() : "-";
}

}  // namespace

std::string loggable_target(std::string_view raw_path, std::string_view raw_query) {
  std::string out;
  append_escaped(out, raw_path);
  if (raw_query.empty()) return out;
  out += '?';
  std::size_t start = 0;
  bool first = true;
  // The <= lets an empty last part through, so "a=1&" keeps its ampersand. With "a=1&token=x" the
  // result ends in "?a=1&token=[redacted]".
  while (start <= raw_query.size()) {
    const auto amp = raw_query.find('&', start);
    const auto part = raw_query.substr(
        start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    if (!first) out += '&';
    first = false;
    const auto eq = part.find('=');
    if (eq != std::string_view::npos && secret_parameter(part.substr(0, eq))) {
      append_escaped(out, part.substr(0, eq));
      out += "=[redacted]";
    } else {
      append_escaped(out, part);
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return out;
}

Response handle_observed(App& app, AccessLog& log, Request& req) {
  const auto started = std::chrono::steady_clock::now();
  const std::string id = request_id_for(req.header("x-request-id"));
  Response res;
  try {
    res = app.handle(req);
  } catch (const std::exception& e) {
    // Still answered, identified and logged like any other request.
    std::cerr << "turnaki-server: " << id << " " << req.method << " " << req.path << ": "
              << e.what() << "\n";
    res = json_response(500, {{"code", "XX000"}, {"message", "Internal server error"}});
  }
  // Taken before the headers and the log line are made, so their cost is not part of the figure.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  res.set("X-Request-Id", id);
  // Must run before the metrics call, which needs its result to choose the route label.
  const bool site = add_security_headers(app.cfg(), req, res);
  metrics().request(route_label(req.path, site), req.method, res.status, seconds);

  std::string line = format_timestamp(now_micros());
  line += " id=" + id + " method=";
  append_escaped(line, req.method);
  line += " path=\"" + loggable_target(req.raw_path, req.raw_query) + "\"";
  line += " status=" + std::to_string(res.status);
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.2f", seconds * 1000);
  line += std::string(" ms=") + ms;
  line += " user=" + caller_id(app, req);
  line += " remote=" + (req.remote.empty() ? std::string("-") : req.remote);
  log.write(line);
  return res;
}

}  // namespace turnaki
