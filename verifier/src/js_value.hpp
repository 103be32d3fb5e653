// JavaScript's conversions of JSON values to text and to numbers, which the front end applies
// when it reads records and links.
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

// Number(value) for a decoded JSON value; texts follow StringToNumber.
double jsToNumber(const Json& value);
double jsStringToNumber(std::string_view text);

// A JSON number as a double, whichever integer or float form the parser chose.
double jsonNumber(const Json& value);

}  // namespace turnaki
