// GUIDs, written in the source in their registry form: "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid.
#pragma once

#include <array>

#include "uefi/base.h"

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  std::array<uint8_t, 8> data4;

  constexpr auto operator<=>(const Guid&) const = default;
};
static_assert(sizeof(Guid) == 16);

// Never defined: reaching it in a constant expression fails the build at the faulty literal.
void MalformedGuidLiteral();

consteval Guid operator""_guid(const char* text, size_t length) {
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (length != kShape.size()) MalformedGuidLiteral();

  size_t position = 0;
  const auto take = [&](int digits) {
    if (kShape[position] == '-' && text[position++] != '-') MalformedGuidLiteral();
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
      const size_t digit = std::string_view("0123456789ABCDEF").find(text[position++]);
      if (digit == std::string_view::npos) MalformedGuidLiteral();
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
  };

  Guid guid{take(8), static_cast<uint16_t>(take(4)), static_cast<uint16_t>(take(4)), {}};
  for (uint8_t& byte : guid.data4) byte = static_cast<uint8_t>(take(2));
  return guid;
}
