/*
 * Answers a private-origin URL from the asset store, and holds the fatal exit for a failed start.
 * serve_request() checks the origin, resolves the path to an entry and then decompresses it; a
 * step that fails returns early with a status and an error text.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "identity.hpp"
#include "platform.hpp"
#include "request.hpp"

namespace turnaki {

AssetResponse serve_request(const HostContext& context, std::string_view url) {
  AssetResponse response;
  const bool ours =
      url.starts_with(context.origin) &&
      (url.size() == context.origin.size() ||
       std::string_view("/?#").find(url[context.origin.size()]) != std::string_view::npos);
  if (!ours) {
    response.status = 404;
    response.error = "not the application's origin";
    return response;
  }
  const auto entry = resolve_request(context.assets, request_path(url));
  if (!entry) {
    response.status = 404;
    response.error = "the asset store has no start page";
    return response;
  }
  auto body = AssetStore::decompress(*entry);
  if (!body) {
    response.status = 500;
    response.error = "damaged asset " + std::string(entry->key);
    return response;
  }
  response.content_type = content_type(entry->key);
  response.body = std::move(*body);
  return response;
}

void fail_to_start(std::string_view reason) {
  std::fprintf(stderr, "%.*s: running the application failed: %.*s\n",
               static_cast<int>(identity::kProductName.size()), identity::kProductName.data(),
               static_cast<int>(reason.size()), reason.data());
  // _Exit() skips destructors and exit handlers and need not flush streams.
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace turnaki
