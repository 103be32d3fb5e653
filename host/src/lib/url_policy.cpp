#include "url_policy.hpp"

#include <array>

namespace turnaki {

namespace {

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_openable_url(std::string_view url) {
  // Control characters and spaces never occur in a serialised URL; a handler must not be given
  // a second line or argument smuggled into one.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  static constexpr std::array<std::string_view, 4> kAllowed{"http://", "https://",
                                                            "mailto:", "tel:"};
  for (auto prefix : kAllowed) {
    if (starts_with_ci(url, prefix)) return true;
  }
  return false;
}

}  // namespace turnaki
