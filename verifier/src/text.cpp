/*
 * Converts and measures text whose rules follow JavaScript strings while it is stored as bytes.
 * The storage is WTF-8: UTF-8 in which a surrogate without its partner may stand as a three-byte
 * sequence. Lengths are counted in UTF-16 units; hashing and display replace lone surrogates with
 * U+FFFD, JSON output escapes them, and the length-prefixed format keeps them. The conversions
 * share decodeAt and appendCodePoint, and the searches for surrogates look for the byte 0xED that
 * starts each one.
 */
#include "text.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace turnaki {

namespace {

// Decodes one WTF-8 sequence at text[i]; the input comes from the JSON reader or from code
// points appended here, so it is well formed.
char32_t decodeAt(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // A continuation byte past the end reads as zero, so no access leaves the text. The index may
  // then pass the end, which stops the callers' `i < size` loops.
  auto cont = [&](std::size_t k) {
    return k < text.size() ? static_cast<unsigned char>(text[k]) & 0x3Fu : 0u;
  };
  if (b0 < 0x80) {
    i += 1;
    return b0;
  }
  if (b0 < 0xE0) {
    // For example, C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    const char32_t cp = (b0 & 0x1Fu) << 6 | cont(i + 1);
    i += 2;
    return cp;
  }
  if (b0 < 0xF0) {
    const char32_t cp = (b0 & 0x0Fu) << 12 | cont(i + 1) << 6 | cont(i + 2);
    i += 3;
    return cp;
  }
  const char32_t cp = (b0 & 0x07u) << 18 | cont(i + 1) << 12 | cont(i + 2) << 6 | cont(i + 3);
  i += 4;
  return cp;
}

// U+D000..U+D7FF also start with 0xED but have a second byte below 0xA0; from 0xA0 up the sequence
// encodes U+D800..U+DFFF.
bool isLoneSurrogateAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xED && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0xA0;
}

// White space as JavaScript's trim() removes it (WhiteSpace and LineTerminator), the set the
// front end's engine treats as blank.
bool isWhiteSpace(char32_t cp) {
  if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
  if (cp >= 0x2000 && cp <= 0x200A) return true;
  return cp == 0xA0 || cp == 0x1680 || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

}  // namespace

// Each byte that is not a continuation byte starts a character and counts one unit; a four-byte
// lead counts one more for the surrogate pair. "a" followed by U+1F600 is 3 units in 5 bytes.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    units += (b & 0xC0) != 0x80;
    units += b >= 0xF0;
  }
  return units;
}

bool hasLoneSurrogate(std::string_view text) {
  for (std::size_t i = text.find('\xED'); i != std::string_view::npos;
       i = text.find('\xED', i + 1)) {
    if (isLoneSurrogateAt(text, i)) return true;
  }
  return false;
}

void appendUtf8Encoded(std::string& out, std::string_view text) {
  std::size_t done = 0;
  for (std::size_t i = text.find('\xED'); i != std::string_view::npos;
       i = text.find('\xED', i + 1)) {
    if (!isLoneSurrogateAt(text, i)) continue;
    // Text between surrogates is copied in whole runs; `done` marks the first byte not yet copied.
    out.append(text.substr(done, i - done));
    out.append("\xEF\xBF\xBD");
    done = i + 3;
    // Together with the loop's own step this moves past all three bytes of the surrogate.
    i += 2;
  }
  if (done < text.size()) out.append(text.substr(done));
}

// The output is exactly as long as the input, so `out` needs room for text.size() bytes. No
// terminator is written; the returned pointer is where the next text can go.
char* writeUtf8Encoded(char* out, std::string_view text) {
  // A lone surrogate's three WTF-8 bytes become the three bytes of U+FFFD.
  std::memcpy(out, text.data(), text.size());
  for (std::size_t i = text.find('\xED'); i != std::string_view::npos;
       i = text.find('\xED', i + 1)) {
    if (!isLoneSurrogateAt(text, i)) continue;
    std::memcpy(out + i, "\xEF\xBF\xBD", 3);
    i += 2;
  }
  return out + text.size();
}

std::string utf8Encode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendUtf8Encoded(out, text);
  return out;
}

// Empty text counts as blank.
bool isBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!isWhiteSpace(decodeAt(text, i))) return false;
  }
  return true;
}

void appendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // Surrogates also take this branch, which is how lone ones enter the stored text: U+D800
    // becomes ED A0 80.
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = decodeAt(text, i);
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its high ten bits give D83D and its low ten DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // A high surrogate joins the unit after it only if that is a low one; any other surrogate is
    // stored on its own and survives a trip back through toUtf16.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      appendCodePoint(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      appendCodePoint(out, u);
    }
  }
  return out;
}

void appendLengthPrefixed(std::string& out, std::string_view item) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, utf16Length(item));
  out.append(digits, res.ptr);
  out.push_back(':');
  // The item's bytes go in unchanged, unlike in appendUtf8Encoded, so splitting can restore lone
  // surrogates.
  out.append(item);
}

// Bars and colons inside items need no escaping because the length says where each ends: "a|b" and
// "" join to "3:a|b|0:".
std::string lengthPrefixedJoin(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back('|');
    appendLengthPrefixed(out, items[i]);
  }
  return out;
}

// Reverses lengthPrefixedJoin and gives no value on malformed text. Empty text gives an empty
// list, although a list holding one empty item joins to "0:".
std::optional<std::vector<std::string>> splitLengthPrefixed(std::string_view text) {
  // Lengths count UTF-16 code units and may cut a surrogate pair, so split the UTF-16 form.
  const std::u16string units = toUtf16(text);
  std::vector<std::string> items;
  std::size_t pos = 0;
  while (pos < units.size()) {
    std::size_t length = 0;
    std::size_t i = pos;
    while (i < units.size() && units[i] != u':') {
      if (units[i] < u'0' || units[i] > u'9') return std::nullopt;
      length = length * 10 + (units[i] - u'0');
      // Checked after each digit, so a long run of digits is refused before the length can
      // overflow.
      if (length > units.size()) return std::nullopt;
      ++i;
    }
    if (i == units.size()) return std::nullopt;
    ++i;
    // Compared with what remains rather than as i + length; i is at most the size here, so the
    // subtraction cannot wrap.
    if (length > units.size() - i) return std::nullopt;
    items.push_back(fromUtf16(std::u16string_view(units).substr(i, length)));
    pos = i + length;
    if (pos == units.size()) break;
    if (units[pos] != u'|') return std::nullopt;
    ++pos;
    if (pos == units.size()) return std::nullopt;  // a bar must be followed by an item
  }
  return items;
}

namespace {
// Bytes that JSON.stringify writes other than as themselves: quotes, backslashes, control
// characters, and 0xED, which may start a lone surrogate.
constexpr std::array<bool, 256> kJsonSpecial = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = t['\\'] = t[0xED] = true;
  return t;
}();
}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kJsonSpecial[c]) continue;
    // Ordinary characters that start with 0xED stay in the pending run.
    if (c == 0xED && !isLoneSurrogateAt(text, i)) continue;
    out.append(text.data() + run, i - run);
    // Skips the special byte itself; each case below appends its replacement. The `continue` in
    // those cases moves the outer loop on to the next byte.
    run = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        continue;
      case '\\':
        out.append("\\\\");
        continue;
      case '\b':
        out.append("\\b");
        continue;
      case '\f':
        out.append("\\f");
        continue;
      case '\n':
        out.append("\\n");
        continue;
      case '\r':
        out.append("\\r");
        continue;
      case '\t':
        out.append("\\t");
        continue;
      default:
        break;
    }
    if (c < 0x20) {
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      std::size_t j = i;
      const char32_t unit = decodeAt(text, j);
      out.append("\\u");
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[unit >> shift & 15]);
      i = j - 1;
      run = j;
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

// Makes control characters visible so the text stays on one line. Backslashes are not doubled, so
// the result is for showing and cannot be turned back reliably.
std::string displayText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string encoded = utf8Encode(text);
  std::string out;
  out.reserve(encoded.size());
  for (const char ch : encoded) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out.append("\\n");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c < 0x20 || c == 0x7F) {
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      // Bytes from 0x80 up pass through singly, which keeps multi-byte characters whole.
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace turnaki
