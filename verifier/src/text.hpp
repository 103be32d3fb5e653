// Texts as the front end sees them: sequences of UTF-16 code units.
//
// They are held as WTF-8: UTF-8 in which an unpaired surrogate keeps its own three-byte form
// (ED A0..BF xx), so that every JavaScript string, lone surrogates included, has exactly one
// byte form and compares, sorts and measures the same way it does in the front end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace turnaki {

// Length in UTF-16 code units (a character outside the BMP counts 2).
std::size_t utf16Length(std::string_view text);

// UTF-8 bytes of the text with every unpaired surrogate written as U+FFFD.
void appendUtf8Encoded(std::string& out, std::string_view text);
std::string utf8Encode(std::string_view text);
// The same into room for text.size() bytes (the encoded form is never longer); returns the end.
char* writeUtf8Encoded(char* out, std::string_view text);
bool hasLoneSurrogate(std::string_view text);

// True when the text holds nothing but the white space JavaScript's trim() removes.
bool isBlank(std::string_view text);

std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
void appendCodePoint(std::string& out, char32_t cp);

void appendLengthPrefixed(std::string& out, std::string_view item);
std::string lengthPrefixedJoin(const std::vector<std::string>& items);
std::optional<std::vector<std::string>> splitLengthPrefixed(std::string_view text);

// The text as JSON.stringify writes it, quotes included (lone surrogates as \udxxx escapes).
void appendJsonString(std::string& out, std::string_view text);

// One line of terminal output: valid UTF-8, control characters written as escapes.
std::string displayText(std::string_view text);

}  // namespace turnaki
