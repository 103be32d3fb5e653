#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "asset_store.hpp"

namespace turnaki {

// The path of a request URL (scheme://host/path?query#fragment), still percent-encoded.
// A bare origin gives an empty path.
std::string_view request_path(std::string_view url);

// Decodes %XX escapes; a malformed escape is kept as it is.
std::string percent_decode(std::string_view text);

// Which store key answers a request path: the exact file, then ".html", then "/index.html",
// then the start page. Empty only when the store has no start page.
std::optional<AssetEntry> resolve_request(const AssetStore& store, std::string_view path);

// The Content-Type for a stored file, chosen from its name.
std::string_view content_type(std::string_view key);

}  // namespace turnaki
