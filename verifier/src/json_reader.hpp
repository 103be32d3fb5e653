// Reading outside JSON: size and depth limits, and JavaScript's view of strings (lone
// surrogates in \u escapes are kept, as JSON.parse keeps them).
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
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

// The same, but a text that does not read is refused after a pass that builds nothing, so that
// its error costs no more than a scan. For texts a faster reader has already refused.
Json readJsonChecked(std::string_view text);

// A text rewritten for simdjson, which refuses some of what JSON.parse reads: each \u escape of a
// lone surrogate becomes a pair of private-use characters (U+E000, U+E800 + the surrogate's
// offset) and each genuine U+E000 a doubled U+E000 (then `markers` is set, and restoreMarkers
// turns strings back), integers beyond 64 bits get an exponent, a leading byte-order mark goes.
// No value when nothing needed rewriting. Throws InputError for nesting beyond kMaxJsonDepth.
struct StrictJson {
  std::string text;
  bool markers = false;
};
std::optional<StrictJson> rewriteForStrictReader(std::string_view text);
// Turns the private-use pairs of a rewritten text back; false when the string held none.
bool restoreMarkers(std::string& s);

// The whole file, or standard input for "-", refusing anything above kMaxInputBytes.
std::string readInput(const std::string& path, std::istream& standardInput);

}  // namespace turnaki
