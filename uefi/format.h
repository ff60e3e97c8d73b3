// printf-style formatting whose arguments carry their own types, so that no format string can misread memory.
//
//   %d %u %x %X   integers and enumerators (an `l` before them is accepted and means nothing)
//   %s %a         wide or narrow text      %c  a character      %g  a GUID      %r  a status      %%  a percent sign
//
// The flags `-`, `+` and `0`, a width and a precision (the most characters of a text) work as in C. A directive that
// has no argument, or one of the wrong kind, is copied to the output as it stands.
#pragma once

#include <initializer_list>
#include <variant>

#include "uefi/guid.h"
#include "uefi/status.h"

struct FormatArgument {
  struct Integer {
    uint64_t bits;  // Zero-extended from `size` bytes.
    uint8_t size;
    bool negative;
  };

  template <typename T>
    requires std::is_integral_v<T>
  FormatArgument(T number)
      : value(Integer{static_cast<uint64_t>(number) & UINT64_MAX >> (64 - 8 * sizeof(T)), sizeof(T), number < T{}}) {}
  template <typename T>
    requires std::is_enum_v<T>
  FormatArgument(T enumerator) : FormatArgument(Raw(enumerator)) {}
  FormatArgument(Status status) : value(status) {}
  FormatArgument(const Guid& guid) : value(guid) {}
  FormatArgument(StringView text) : value(text) {}
  FormatArgument(std::string_view text) : value(text) {}
  FormatArgument(const String& text) : value(StringView(text)) {}
  FormatArgument(const std::string& text) : value(std::string_view(text)) {}
  FormatArgument(const char16_t* text) : value(StringView(text ? text : u"")) {}
  FormatArgument(const char* text) : value(std::string_view(text ? text : "")) {}

  std::variant<Integer, Status, Guid, StringView, std::string_view> value;
};

String StrFormatList(StringView format, std::initializer_list<FormatArgument> arguments);
std::string StrFormatList(std::string_view format, std::initializer_list<FormatArgument> arguments);

template <typename... Arguments>
String StrFormat(StringView format, const Arguments&... arguments) {
  return StrFormatList(format, {FormatArgument(arguments)...});
}

// The same with a narrow format and a narrow (UTF-8) result.
template <typename... Arguments>
std::string StrFormat(std::string_view format, const Arguments&... arguments) {
  return StrFormatList(format, {FormatArgument(arguments)...});
}
