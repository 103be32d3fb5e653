#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace turnaki {

// A message from the page's bridge: {"command": name, "args": {...}} as JSON text.
struct OpenUrl {
  std::string url;
};
struct Refusal {
  std::string message;
};
using BridgeRequest = std::variant<OpenUrl, Refusal>;

// Decides what a bridge message asks for. The host has one command, open-URL, limited to the
// allow-list; everything else is refused with the text the page's promise rejects with.
BridgeRequest parse_bridge_message(std::string_view json);

}  // namespace turnaki
