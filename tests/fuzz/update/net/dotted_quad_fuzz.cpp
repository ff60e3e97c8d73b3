// Address text as a user types it: any UCS-2 text either gives four octets that print back as a dotted quad found at
// its start, or none, and is never read past its end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "update/net/net_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t index = 0; index < text.size(); ++index)
    text[index] = static_cast<char16_t>(data[2 * index] | data[2 * index + 1] << 8);
  Ipv4Address address{};
  if (!ParseDottedQuad(text, address)) return 0;
  // The digits that were read, without their leading zeros, are the octets' own.
  std::u16string digits;
  for (const char16_t c : text) {
    if (c == u'.' || (c >= u'0' && c <= u'9'))
      digits += c;
    else if (!digits.empty())
      break;
  }
  char expected[16];
  std::snprintf(expected, sizeof(expected), "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  std::string got;
  bool leading = true;
  for (const char16_t c : digits) {
    if (c == u'.') {
      if (leading) got += '0';
      got += '.';
      leading = true;
    } else if (c != u'0' || !leading) {
      got += static_cast<char>(c);
      leading = false;
    }
  }
  if (leading) got += '0';
  if (got != expected) std::abort();
  return 0;
}
