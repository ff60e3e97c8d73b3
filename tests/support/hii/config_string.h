// The pieces of HII configuration strings: the routing header (GUID, NAME and PATH, all in hex), the sections of a
// string that holds several, and hex numbers.
#pragma once

#include <optional>
#include <vector>

#include "uefi/guid.h"
#include "uefi/status.h"

struct ConfigHeader {
  Guid guid;
  String name;
  std::vector<uint8_t> path;  // The device path's bytes, end node included.
  size_t length;              // Of the header's text, up to the '&' that follows it or the end.
};

// "GUID=...&NAME=...&PATH=..." at the start of `text`; EFI_INVALID_PARAMETER when it is not there or malformed.
Result<ConfigHeader> ConfigHeaderParse(StringView text);
String ConfigHeaderText(const Guid& guid, StringView name, Bytes path);

// Where each routed section begins: at 0 and after every "&" that starts a "GUID=".
std::vector<size_t> ConfigSectionStarts(StringView text);

// The hex digits at the start of `text` as a number; none, or too many for 64 bits, give nothing.
std::optional<uint64_t> ConfigHexNumber(StringView digits);

// The digits of a hex value up to the next '&' or the end.
StringView ConfigValueText(StringView text);

inline constexpr StringView kGuidKey = u"GUID=";
inline constexpr StringView kNameKey = u"&NAME=";
inline constexpr StringView kPathKey = u"&PATH=";
inline constexpr StringView kOffsetKey = u"&OFFSET=";
inline constexpr StringView kWidthKey = u"&WIDTH=";
inline constexpr StringView kValueKey = u"&VALUE=";
inline constexpr StringView kAltConfigKey = u"&ALTCFG=";
