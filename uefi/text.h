// Conversions between the firmware's UTF-16 and the narrow text of logs, language codes and network protocols.
#pragma once

#include "uefi/base.h"

// Malformed sequences and lone surrogates become U+FFFD.
String ToUtf16(std::string_view utf8);
std::string ToUtf8(StringView text);

// Removes the first code point from non-empty text and returns it; U+FFFD for a lone surrogate.
char32_t TakeCodePoint(StringView& text);

// The text in a fixed-size field: up to its terminator, or all of it when there is none.
String Utf16Field(Bytes field);
std::string_view AsciiField(Bytes field);

// Copies as much as fits before a terminator, and zero-fills the rest. Returns the number of units copied.
size_t TextCopy(std::span<char16_t> field, StringView text);

template <typename Char>
constexpr Char AsciiToUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <typename Char>
constexpr Char AsciiToLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

constexpr bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// 0 to 15, or -1 for any other character.
constexpr int HexDigitValue(char32_t c) {
  if (IsDigit(c)) return static_cast<int>(c - '0');
  c = AsciiToUpper(c);
  return c >= 'A' && c <= 'F' ? static_cast<int>(c - 'A') + 10 : -1;
}

bool EqualIgnoringCase(StringView a, StringView b);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
