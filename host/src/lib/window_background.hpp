// The colour the window and the web view show before the page paints. The page's own background
// follows the stored theme; the host remembers the last one the page showed, so the next start
// opens in that colour instead of the toolkit's grey.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turnaki {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The front end's page background with no stored theme (the default theme's `--tu-bg-deep`).
inline constexpr Rgb kDefaultBackground{0x0a, 0x0c, 0x29};

// Name under which the platform layer receives the page's background colour.
inline constexpr std::string_view kBackgroundHandler = "turnakiBackground";

// Reads an opaque colour as the page reports it ("rgb(10, 12, 41)", or "rgba(…, 1)") or as the
// host stores it ("#0a0c29"). Anything else, translucent colours included, is nullopt.
std::optional<Rgb> parse_colour(std::string_view text);

// Whether text on this colour wants to be light: the toolkit's own parts (title bar, dialogs)
// then take its dark variant to sit with the page.
bool is_dark(Rgb colour);

// "#rrggbb", lowercase.
std::string to_hex(Rgb colour);

}  // namespace turnaki
