/*
 * Turns one JSON message from the page into either an OpenUrl or a Refusal that carries the
 * reason. The checks run in order, message shape, command, arguments, then the URL allow-list, and
 * the first to fail decides the answer.
 */
#include "bridge.hpp"

#include <nlohmann/json.hpp>

#include "identity.hpp"
#include "url_policy.hpp"

namespace turnaki {

BridgeRequest parse_bridge_message(std::string_view json) {
  // With exceptions off, broken JSON gives a discarded value, which is not an object and so is
  // refused below.
  const auto message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
    return Refusal{"malformed bridge message"};
  }
  const auto& command = message["command"].get_ref<const std::string&>();
  if (command != identity::kOpenUrlCommand) return Refusal{"unknown command: " + command};

  const auto args = message.value("args", nlohmann::json::object());
  if (!args.is_object() || !args.contains("url") || !args["url"].is_string()) {
    return Refusal{"open_url needs a url"};
  }
  // The page may not pick which program runs: the desktop's default handler opens the URL.
  if (args.contains("with") && !args["with"].is_null()) {
    return Refusal{"opening with a chosen program is not allowed"};
  }
  auto url = args["url"].get<std::string>();
  if (!is_openable_url(url)) return Refusal{"not allowed to open url " + url};
  return OpenUrl{std::move(url)};
}

}  // namespace turnaki
