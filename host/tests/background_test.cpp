/*
 * Checks the conversion between colour text and Rgb values, and the split into dark and light. A
 * table feeds the parser both text it must read and text it must refuse, fixed colours probe the
 * dark check, and writing a colour then reading it back ties the two directions together.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "window_background.hpp"

namespace turnaki {
namespace {

TEST(WindowBackground, ReadsOpaqueColoursAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::optional<Rgb> colour;
  };
  // Spaces after commas are optional, an alpha of 1 passes as "1" or "1.0", and hex digits may be
  // in either case.
  const Case cases[] = {
      {"rgb(10, 12, 41)", Rgb{10, 12, 41}},
      {"rgb(6,6,8)", Rgb{6, 6, 8}},
      {"rgba(255, 0, 128, 1)", Rgb{255, 0, 128}},
      {"rgba(1, 2, 3, 1.0)", Rgb{1, 2, 3}},
      {"#0A0c29", Rgb{10, 12, 41}},
      {"rgba(0, 0, 0, 0)", std::nullopt},  // transparent root: not the page's colour
      {"rgba(1, 2, 3, 0.5)", std::nullopt},
      {"rgb(256, 0, 0)", std::nullopt},
      {"rgb(1, 2)", std::nullopt},
      {"rgb(1, 2, 3) x", std::nullopt},
      {"rgb(1, 2, 3", std::nullopt},
      {"#0a0c2", std::nullopt},
      {"#0a0c2g", std::nullopt},
      {"red", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_colour(c.text), c.colour) << c.text;
}

TEST(WindowBackground, TellsDarkFromLight) {
  EXPECT_TRUE(is_dark(kDefaultBackground));
  EXPECT_TRUE(is_dark(Rgb{6, 6, 8}));
  EXPECT_FALSE(is_dark(Rgb{0xf6, 0xf5, 0xf4}));
  EXPECT_FALSE(is_dark(Rgb{0, 255, 0}));  // green weighs most in luminance
}

TEST(WindowBackground, WritesWhatItReads) {
  // Output is lower case and two digits per channel: 10, 12, 41 gives 0a, 0c, 29.
  EXPECT_EQ(to_hex(Rgb{10, 12, 41}), "#0a0c29");
  EXPECT_EQ(parse_colour(to_hex(Rgb{255, 254, 0})), (Rgb{255, 254, 0}));
}

}  // namespace
}  // namespace turnaki
