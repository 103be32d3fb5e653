/*
 * Parses the colour text of a page background, judges whether it is dark, and writes it back as
 * hex. parse_colour() accepts "#rrggbb", "rgb(...)" and opaque "rgba(...)" with commas, consuming
 * the text from the front as it goes; leftover or unexpected text gives an empty result.
 */
#include "window_background.hpp"

#include <array>
#include <cstdio>

namespace turnaki {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void skip_spaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// An integer 0–255 at the start of `text`, consumed.
std::optional<std::uint8_t> channel(std::string_view& text) {
  skip_spaces(text);
  int value = 0, digits = 0;
  // Four digits at most keep the value within 9999, so it cannot overflow, yet let "2555" be read
  // whole and refused as above 255.
  while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 4) {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  if (digits == 0 || value > 255) return std::nullopt;
  skip_spaces(text);
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<Rgb> parse_colour(std::string_view text) {
  // Each pair of digits makes one channel: "#1a2b3c" gives 1 * 16 + 10 = 26, then 43 and 60.
  if (text.size() == 7 && text.front() == '#') {
    std::array<int, 6> d{};
    for (std::size_t i = 0; i < d.size(); ++i) {
      d[i] = hex_digit(text[i + 1]);
      if (d[i] < 0) return std::nullopt;
    }
    return Rgb{static_cast<std::uint8_t>(d[0] * 16 + d[1]),
               static_cast<std::uint8_t>(d[2] * 16 + d[3]),
               static_cast<std::uint8_t>(d[4] * 16 + d[5])};
  }
  bool with_alpha = false;
  if (text.starts_with("rgba(")) {
    with_alpha = true;
    text.remove_prefix(5);
  } else if (text.starts_with("rgb(")) {
    text.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  Rgb colour;
  std::uint8_t* parts[] = {&colour.r, &colour.g, &colour.b};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = channel(text);
    if (!value) return std::nullopt;
    *parts[i] = *value;
    // The third number ends with ")" in rgb() but with a comma in rgba(), where the alpha follows.
    const char separator = i < 2 ? ',' : (with_alpha ? ',' : ')');
    if (text.empty() || text.front() != separator) return std::nullopt;
    text.remove_prefix(1);
  }
  if (with_alpha) {
    skip_spaces(text);
    // Only a fully opaque colour can stand in for the page.
    if (!text.starts_with("1")) return std::nullopt;
    text.remove_prefix(1);
    // Accepts "1.0" or "1.00" as opaque; "1.5" leaves "5)" behind and fails the last check.
    if (text.starts_with(".")) {
      text.remove_prefix(1);
      while (text.starts_with("0")) text.remove_prefix(1);
    }
    skip_spaces(text);
    if (text != ")") return std::nullopt;
    return colour;
  }
  return text.empty() ? std::optional<Rgb>(colour) : std::nullopt;
}

// Green weighs most: pure green gives 0.7152 * 255, about 182, and is light, while pure blue gives
// about 18 and is dark.
bool is_dark(Rgb colour) {
  // Relative luminance of the sRGB values, without the gamma curve: close enough for a choice
  // between two themes.
  return 0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b < 128.0;
}

std::string to_hex(Rgb colour) {
  // Seven characters and the terminating null fill the buffer exactly.
  std::array<char, 8> out{};
  std::snprintf(out.data(), out.size(), "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return std::string(out.data(), 7);
}

}  // namespace turnaki
