/*
 * Turns doubles and parsed JSON values into the text JavaScript's String() gives. Numbers, alone
 * or inside a JSON value, end in appendJsNumber, which settles special values and the sign before
 * it chooses a layout. Arrays are flattened by appendJsString, which leaves scalars and objects to
 * appendScalarString. The append functions add to the caller's string and keep what it already
 * holds.
 */
#include "js_value.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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
  // Below 1e15 the cast to int64 cannot overflow and loses nothing.
  if (value < 1e15 && value == std::floor(value)) {  // whole numbers, the usual weights and counts
    char digits[24];
    const auto res =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value));
    out.append(digits, res.ptr);
    return;
  }
  // Shortest round-trip digits d1.d2...dk e(n-1), then JavaScript's layout rules.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  digits.push_back(sci[0]);
  // A single digit comes without a point ("5e-07"), so there is a fraction to copy only when e is
  // past index 1.
  if (e > 1) digits.append(sci.substr(2, e - 2));
  int exponent = 0;
  // from_chars takes a minus sign but refuses a plus, hence the skip.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const int k = static_cast<int>(digits.size());
  // n is where the decimal point falls among the digits: 0.00015 has digits 15 and n = -3, giving
  // "0." + "000" + "15", while 1e21 has n = 22 and becomes "1e+21".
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
  // Must come first: is_number_integer also holds for unsigned values, and those above the int64
  // range would turn negative.
  if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
  return value.get<double>();
}

namespace {
void appendScalarString(std::string& out, const Json& value) {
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
    default:
      out.append("[object Object]");
      break;
  }
}

// Arrays join their elements with commas, null elements as empty text; walked with an explicit
// stack, since outside JSON may nest arrays very deeply.
void appendJsString(std::string& out, const Json& value) {
  if (!value.is_array()) {
    appendScalarString(out, value);
    return;
  }
  std::vector<std::pair<const Json*, std::size_t>> stack{{&value, 0}};
  while (!stack.empty()) {
    auto& [array, next] = stack.back();
    if (next >= array->size()) {
      stack.pop_back();
      continue;
    }
    // Advanced before the push below, which may reallocate the stack and leave `array` and `next`
    // dangling.
    const std::size_t i = next++;
    // Written before the null check, so [1,null,2] gives "1,,2".
    if (i > 0) out.push_back(',');
    const Json& item = (*array)[i];
    if (item.is_array()) {
      stack.emplace_back(&item, 0);
    } else if (!item.is_null()) {
      appendScalarString(out, item);
    }
  }
}
}  // namespace

std::string jsToString(const Json& value) {
  std::string out;
  appendJsString(out, value);
  return out;
}

}  // namespace turnaki
