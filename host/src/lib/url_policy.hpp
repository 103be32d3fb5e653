#pragma once

#include <string_view>

namespace turnaki {

// The link opener's allow-list: http://*, https://*, mailto:*, tel:*. Anything else, and any
// text that is not a single well-formed URL line, is refused.
bool is_openable_url(std::string_view url);

}  // namespace turnaki
