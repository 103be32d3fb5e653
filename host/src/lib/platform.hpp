// The seam between the platform-neutral host and a desktop toolkit. The core hands a layer
// everything it needs as static data and small pure functions; the layer owns the window, the
// event loop, the web view, the private-origin handler, the bridge transport and the link opener.
// One layer is built per operating system (src/platform/<toolkit>/).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "asset_store.hpp"
#include "window_config.hpp"

namespace turnaki {

// An answer to one request for the private origin.
struct AssetResponse {
  int status = 200;
  std::string_view content_type;
  std::string body;
  std::string error;  // set when the request cannot be answered
};

struct HostContext {
  const AssetStore& assets;
  const WindowConfig& window;
  std::string_view origin;  // scheme://host, no trailing slash
  std::string start_url;    // the start page the window opens
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Opens the main window and runs the event loop until the window closes. Returns the exit
  // status; a start that fails calls fail_to_start() and does not return.
  virtual int run(const HostContext& context, int argc, char** argv) = 0;
};

// Provided by the platform layer linked into the executable.
std::unique_ptr<Platform> make_platform();

// Answers a request URL for the private origin from the store. Requests for any other origin
// are refused.
AssetResponse serve_request(const HostContext& context, std::string_view url);

// Stops the program at once: the host has no retry and no dialog of its own.
[[noreturn]] void fail_to_start(std::string_view reason);

}  // namespace turnaki
