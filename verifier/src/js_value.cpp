#include "js_value.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "text.hpp"

namespace turnaki {

void appendJsNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out.append("NaN");
    return;
  }
  if (std::isinf(value)) {
    out.append(value > 0 ? "Infinity" : "-Infinity");
    return;
  }
  if (value == 0) {  // also -0
    out.push_back('0');
    return;
  }
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  // Shortest round-trip digits d1.d2...dk e(n-1), then JavaScript's layout rules.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  digits.push_back(sci[0]);
  if (e > 1) digits.append(sci.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;
  if (k <= n && n <= 21) {
    out.append(digits);
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-n), '0');
    out.append(digits);
  } else {
    out.push_back(digits[0]);
    if (k > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out.push_back(n - 1 >= 0 ? '+' : '-');
    out.append(std::to_string(std::abs(n - 1)));
  }
}

std::string jsNumberToString(double value) {
  std::string out;
  appendJsNumber(out, value);
  return out;
}

double jsonNumber(const Json& value) {
  if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
  return value.get<double>();
}

namespace {
void appendJsString(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      out.append(value.get_ref<const std::string&>());
      break;
    case Json::value_t::boolean:
      out.append(value.get<bool>() ? "true" : "false");
      break;
    case Json::value_t::null:
      out.append("null");
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      appendJsNumber(out, jsonNumber(value));
      break;
    case Json::value_t::array: {
      bool first = true;
      for (const Json& element : value) {
        if (!first) out.push_back(',');
        first = false;
        if (!element.is_null()) appendJsString(out, element);  // join writes null as empty
      }
      break;
    }
    default:
      out.append("[object Object]");
      break;
  }
}
}  // namespace

std::string jsToString(const Json& value) {
  std::string out;
  appendJsString(out, value);
  return out;
}

double jsStringToNumber(std::string_view text) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Trim JavaScript white space from both ends, one code point at a time.
  auto trimmed = text;
  while (!trimmed.empty()) {
    std::size_t len = 1;
    const auto b = static_cast<unsigned char>(trimmed.front());
    if (b >= 0xC0) len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (len > trimmed.size() || !isBlank(trimmed.substr(0, len))) break;
    trimmed.remove_prefix(len);
  }
  while (!trimmed.empty()) {
    std::size_t start = trimmed.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(trimmed[start]) & 0xC0) == 0x80) --start;
    if (!isBlank(trimmed.substr(start))) break;
    trimmed.remove_suffix(trimmed.size() - start);
  }
  if (trimmed.empty()) return 0;
  if (trimmed.size() > 2 && trimmed[0] == '0') {
    int base = 0;
    const char p = trimmed[1];
    if (p == 'x' || p == 'X') base = 16;
    if (p == 'o' || p == 'O') base = 8;
    if (p == 'b' || p == 'B') base = 2;
    if (base != 0) {
      double result = 0;
      for (const char c : trimmed.substr(2)) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
        if (d < 0 || d >= base) return kNaN;
        result = result * base + d;
      }
      return result;
    }
  }
  bool negative = false;
  std::string_view body = trimmed;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // StrUnsignedDecimalLiteral: digits [. digits] | . digits, then an optional exponent.
  std::size_t i = 0;
  std::size_t intDigits = 0;
  std::size_t fracDigits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++intDigits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return kNaN;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return kNaN;
  }
  if (i != body.size()) return kNaN;
  // strtod rounds correctly and gives infinity or zero beyond the double range, as JS does.
  std::string literal(body);
  const double value = std::strtod(literal.c_str(), nullptr);
  return negative ? -value : value;
}

double jsToNumber(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return jsonNumber(value);
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::null:
      return 0;
    case Json::value_t::string:
      return jsStringToNumber(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return jsStringToNumber(jsToString(value));
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace turnaki
