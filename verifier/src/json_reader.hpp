// Reading outside JSON: size and depth limits, and JavaScript's view of strings (lone
// surrogates in \u escapes are kept, as JSON.parse keeps them).
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "js_value.hpp"

namespace turnaki {

// Input that cannot be read: the command reports it and exits with status 2.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
// JSON.parse has no depth limit; this one only bounds memory (about 80 bytes per level).
inline constexpr std::size_t kMaxJsonDepth = 1'000'000;

// Parses one JSON text; strings come back as WTF-8 (see text.hpp). Throws InputError.
Json readJson(std::string_view text);

// The whole file, or standard input for "-", refusing anything above kMaxInputBytes.
std::string readInput(const std::string& path, std::istream& standardInput);

}  // namespace turnaki
