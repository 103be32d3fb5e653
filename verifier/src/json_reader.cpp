#include "json_reader.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "text.hpp"

namespace turnaki {

namespace {

// nlohmann's lexer refuses \u escapes of unpaired surrogates, which JSON.parse accepts. Before
// parsing, each such escape is rewritten to a private-use pair (U+E000, U+E800 + the surrogate's
// offset) and each genuine U+E000 is doubled; after parsing the pairs are turned back.
constexpr char32_t kMarker = 0xE000;
constexpr std::string_view kMarkerUtf8 = "\xEE\x80\x80";
constexpr std::string_view kMarkerEscape = "\\ue000";
// A number beyond the double range, which JSON.parse reads as Infinity and nlohmann refuses, is
// rewritten to a string of the marker and U+E001 (U+E002 when negative); the tree gets the
// infinity back.
constexpr std::string_view kInfinityUtf8 = "\xEE\x80\x80\xEE\x80\x81";
constexpr std::string_view kMinusInfinityUtf8 = "\xEE\x80\x80\xEE\x80\x82";

int hex4(std::string_view t, std::size_t at) {
  if (at + 4 > t.size()) return -1;
  int v = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const char c = t[k];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

struct BeyondDoubles {};

class Rewriter {
 public:
  // For a strict reader (simdjson) the rewrite also writes integers beyond 64 bits as floats and
  // drops a leading byte-order mark, which nlohmann reads as they are.
  explicit Rewriter(std::string_view text, bool strict = false) : t_(text), strict_(strict) {}

  // Returns true when the text had to be rewritten (then text() holds the new form).
  bool run() {
    std::size_t depth = 0;
    std::size_t i = 0;
    if (strict_ && t_.starts_with("\xEF\xBB\xBF")) {
      replace(0, 3, "");
      i = 3;
    }
    for (; i < t_.size(); ++i) {
      const char c = t_[i];
      if (c == '"') {
        i = scanString(i + 1);
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        i = scanNumber(i);
      } else if (c == '[' || c == '{') {
        if (++depth > kMaxJsonDepth) throw InputError("JSON nested too deeply");
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      }
    }
    if (!changed_) return false;
    out_.append(t_.substr(copied_));
    return true;
  }

  std::string_view text() const { return out_; }
  std::string takeText() { return std::move(out_); }
  // Whether private-use pairs stand in for characters (see restoreMarkers).
  bool markers() const { return markers_; }

 private:
  // An integer of more than 19 digits gets an exponent: simdjson refuses integers beyond 64
  // bits, while JSON.parse reads them as the nearest double, as it does the float form. For the
  // general reader a number beyond the double range becomes the infinity marker (a strict reader
  // is left to refuse it, and the general reader then takes the text). Returns the number's last
  // index.
  std::size_t scanNumber(std::size_t start) {
    const auto digit = [&](std::size_t k) { return k < t_.size() && t_[k] >= '0' && t_[k] <= '9'; };
    std::size_t j = start + (t_[start] == '-' ? 1 : 0);
    const std::size_t digitsStart = j;
    while (digit(j)) ++j;
    const std::size_t digits = j - digitsStart;
    const bool integer = j == t_.size() || (t_[j] != '.' && t_[j] != 'e' && t_[j] != 'E');
    std::size_t end = j;
    bool exponent = false;
    if (end < t_.size() && t_[end] == '.') {
      ++end;
      while (digit(end)) ++end;
    }
    if (end < t_.size() && (t_[end] == 'e' || t_[end] == 'E')) {
      exponent = true;
      ++end;
      if (end < t_.size() && (t_[end] == '+' || t_[end] == '-')) ++end;
      while (digit(end)) ++end;
    }
    // Only a long integer part or an exponent can reach beyond 1.8e308; JSON has no leading
    // zeros, so more than 309 digits before any point always does.
    if (digits > 308 || exponent) {
      double value = t_[start] == '-' ? -HUGE_VAL : HUGE_VAL;
      if (digits <= 309) {
        value = std::strtod(std::string(t_.substr(start, end - start)).c_str(), nullptr);
      }
      if (std::isinf(value)) {
        // A strict reader refuses it anyway: the text goes straight to the general reader.
        if (strict_) throw BeyondDoubles();
        replace(start, end - start,
                "\"" + std::string(kMarkerEscape) + (value < 0 ? "\\ue002\"" : "\\ue001\""));
        markers_ = true;
        return end - 1;
      }
    }
    if (strict_ && integer && digits > 19) {
      replace(start, j - start, std::string(t_.substr(start, j - start)) + "e0");
    }
    return end - 1;
  }

  std::size_t scanString(std::size_t j) {
    while (j < t_.size()) {
      const char c = t_[j];
      if (c == '"') return j;
      if (c == '\\') {
        if (j + 1 < t_.size() && t_[j + 1] == 'u') {
          const int unit = hex4(t_, j + 2);
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            const bool paired = j + 7 < t_.size() && t_[j + 6] == '\\' && t_[j + 7] == 'u' &&
                                hex4(t_, j + 8) >= 0xDC00 && hex4(t_, j + 8) <= 0xDFFF;
            if (paired) {
              j += 12;
              continue;
            }
          }
          if (unit >= 0xD800 && unit <= 0xDFFF) {
            replace(j, 6, surrogateEscape(unit));
            markers_ = true;
          } else if (unit == static_cast<int>(kMarker)) {
            replace(j, 6, std::string(kMarkerEscape) + std::string(kMarkerEscape));
            markers_ = true;
          }
          j += unit >= 0 ? 6 : 2;
        } else {
          j += 2;
        }
        continue;
      }
      if (c == kMarkerUtf8[0] && t_.substr(j, 3) == kMarkerUtf8) {
        replace(j, 3, std::string(kMarkerEscape) + std::string(kMarkerEscape));
        markers_ = true;
        j += 3;
        continue;
      }
      ++j;
    }
    return j;
  }

  static std::string surrogateEscape(int unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const int code = 0xE800 + (unit - 0xD800);
    std::string s(kMarkerEscape);
    s.append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) s.push_back(kHex[code >> shift & 15]);
    return s;
  }

  void replace(std::size_t at, std::size_t length, const std::string& with) {
    if (!changed_) out_.reserve(t_.size() + 64);
    changed_ = true;
    out_.append(t_.substr(copied_, at - copied_));
    out_.append(with);
    copied_ = at + length;
  }

  std::string_view t_;
  bool strict_;
  std::string out_;
  std::size_t copied_ = 0;
  bool changed_ = false;
  bool markers_ = false;
};

}  // namespace

bool restoreMarkers(std::string& s) {
  std::size_t at = s.find(kMarkerUtf8);
  if (at == std::string::npos) return false;
  std::string out;
  out.reserve(s.size());
  std::size_t copied = 0;
  while (at != std::string::npos) {
    out.append(s, copied, at - copied);
    // The rewriter always writes the marker followed by a second private-use character.
    const auto b1 = static_cast<unsigned char>(s[at + 4]);
    const auto b2 = static_cast<unsigned char>(s[at + 5]);
    const char32_t next = 0xE000 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
    appendCodePoint(out, next == kMarker ? kMarker : 0xD800 + (next - 0xE800));
    copied = at + 6;
    at = s.find(kMarkerUtf8, copied);
  }
  out.append(s, copied);
  s = std::move(out);
  return true;
}

namespace {

// Walks the tree with an explicit stack: outside JSON may nest very deeply.
void restoreTree(Json& root) {
  std::vector<Json*> pending{&root};
  while (!pending.empty()) {
    Json& value = *pending.back();
    pending.pop_back();
    if (value.is_string()) {
      std::string& text = value.get_ref<std::string&>();
      if (text == kInfinityUtf8) {
        value = std::numeric_limits<double>::infinity();
      } else if (text == kMinusInfinityUtf8) {
        value = -std::numeric_limits<double>::infinity();
      } else {
        restoreMarkers(text);
      }
    } else if (value.is_array()) {
      for (Json& element : value) pending.push_back(&element);
    } else if (value.is_object()) {
      bool keysChanged = false;
      for (const auto& item : value.items()) {
        keysChanged = keysChanged || item.key().find(kMarkerUtf8) != std::string::npos;
      }
      if (keysChanged) {
        Json rebuilt = Json::object();
        for (auto& item : value.items()) {
          std::string key = item.key();
          restoreMarkers(key);
          rebuilt[std::move(key)] = std::move(item.value());
        }
        value = std::move(rebuilt);
      }
      for (auto& item : value.items()) pending.push_back(&item.value());
    }
  }
}

}  // namespace

std::optional<StrictJson> rewriteForStrictReader(std::string_view text) {
  Rewriter rewriter(text, true);
  try {
    if (!rewriter.run()) return std::nullopt;
  } catch (const BeyondDoubles&) {
    return std::nullopt;
  }
  const bool markers = rewriter.markers();
  return StrictJson{rewriter.takeText(), markers};
}

namespace {

// Records the first error of a SAX pass, as the tree-building parser would raise it.
class ErrorFinder : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
      error = "not valid JSON (error at byte " + std::to_string(parse->byte) + ")";
    } else {
      error = "a number in the JSON is beyond the range of a double";
    }
    return false;
  }

  std::optional<std::string> error;
};

}  // namespace

namespace {

// Reads a text, refusing it after a pass that builds nothing when `checkFirst` (see
// readJsonChecked); the rewrite is made once for both passes.
Json readJsonWith(std::string_view text, bool checkFirst) {
  // No JSON text holds a raw NUL byte, and nlohmann's lexer would take one for the end of input.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw InputError("not valid JSON (error at byte " + std::to_string(nul + 1) + ")");
  }
  Rewriter rewriter(text);
  const bool rewritten = rewriter.run();
  const std::string_view source = rewritten ? rewriter.text() : text;
  if (checkFirst) {
    ErrorFinder finder;
    Json::sax_parse(source.begin(), source.end(), &finder);
    if (finder.error) throw InputError(*finder.error);
  }
  Json value;
  try {
    value = Json::parse(source.begin(), source.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw InputError("not valid JSON (error at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    throw InputError("a number in the JSON is beyond the range of a double");
  }
  if (rewritten) restoreTree(value);
  return value;
}

}  // namespace

Json readJsonChecked(std::string_view text) { return readJsonWith(text, true); }

Json readJson(std::string_view text) { return readJsonWith(text, false); }

std::string readInput(const std::string& path, std::istream& standardInput) {
  std::unique_ptr<std::ifstream> file;
  std::istream* in = &standardInput;
  const std::string name = path == "-" ? "standard input" : path;
  if (path != "-") {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxInputBytes) throw InputError(name + " is larger than 64 MiB");
    file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) throw InputError("cannot open " + path);
    in = file.get();
  }
  std::string data;
  char chunk[1 << 16];
  while (*in) {
    in->read(chunk, sizeof chunk);
    data.append(chunk, static_cast<std::size_t>(in->gcount()));
    if (data.size() > kMaxInputBytes) throw InputError(name + " is larger than 64 MiB");
  }
  if (in->bad()) throw InputError("cannot read " + name);
  return data;
}

}  // namespace turnaki
