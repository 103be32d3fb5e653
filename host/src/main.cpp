/*
 * Builds the private origin from scheme and host name, bundles it with the embedded assets and
 * window settings, and returns the platform's run result as exit code.
 */
#include <string>

#include "asset_store.hpp"
#include "identity.hpp"
#include "platform.hpp"
#include "window_config.hpp"

int main(int argc, char** argv) {
  using namespace turnaki;
  static const std::string origin =
      std::string(identity::kScheme) + "://" + std::string(identity::kPrivateHostName);
  const HostContext context{
      .assets = AssetStore::embedded(),
      .window = kMainWindow,
      .origin = origin,
      .start_url = origin + "/",
  };
  const auto platform = make_platform();
  return platform->run(context, argc, argv);
}
