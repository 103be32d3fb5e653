// JavaScript's conversions of numbers and JSON values to text, which the front end applies when
// it writes canonical lines and reads records and links.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace turnaki {

using Json = nlohmann::json;

// Number::toString: the shortest decimal that reads back as the same double.
std::string jsNumberToString(double value);
void appendJsNumber(std::string& out, double value);

// String(value) for a decoded JSON value (arrays join their elements with commas).
std::string jsToString(const Json& value);

// A JSON number as a double, whichever integer or float form the parser chose.
double jsonNumber(const Json& value);

}  // namespace turnaki
