#pragma once

#include <string>
#include <string_view>

namespace turnaki {

// Name under which the platform layer receives bridge messages from the page.
inline constexpr std::string_view kBridgeHandler = "turnakiBridge";

// Defines the bridge global with invoke(command, args) before any page script runs.
// `post` is a JS expression that sends a JSON text to the host and returns a promise.
std::string bridge_script(std::string_view post);

// Sends clicks on new-window or Ctrl/Shift links with an allowed scheme to the open-URL command.
std::string click_interceptor_script();

// Reports the application page's root background colour (at load and whenever the theme mark
// changes) through `post`, a JS expression for a function taking the colour text.
std::string background_reporter_script(std::string_view post);

}  // namespace turnaki
