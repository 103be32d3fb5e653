#pragma once

#include <array>
#include <string_view>

#include "identity.hpp"

namespace turnaki {

// The one window of the program. Sizes are logical pixels of the web view's area.
struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  bool resizable;
  bool zoom_hotkeys;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = identity::kProductName,
    .width = 1280,
    .height = 820,
    .min_width = 960,
    .min_height = 640,
    .resizable = true,
    .zoom_hotkeys = false,
};

// Square sizes of the application icon rendered at build time from host/assets/icon.svg.
inline constexpr std::array<int, 7> kIconSizes{16, 24, 32, 48, 64, 128, 256};

}  // namespace turnaki
