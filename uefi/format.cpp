#include "uefi/format.h"

#include <algorithm>

#include "uefi/text.h"

namespace {

// Formats come from string packages too, so a width must not be able to exhaust memory.
constexpr size_t kMaxWidth = 1024;

struct Directive {
  bool leftAligned = false;
  bool zeroPadded = false;
  bool alwaysSigned = false;
  size_t width = 0;
  size_t precision = String::npos;
  char16_t conversion = 0;
};

bool Consume(StringView& text, char16_t expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(1);
  return true;
}

size_t ConsumeNumber(StringView& text) {
  size_t number = 0;
  for (; !text.empty() && IsDigit(text.front()); text.remove_prefix(1)) {
    number = std::min(number * 10 + (text.front() - u'0'), kMaxWidth);
  }
  return number;
}

Directive ConsumeDirective(StringView& text) {
  Directive directive;
  while (true) {
    if (Consume(text, u'-')) {
      directive.leftAligned = true;
    } else if (Consume(text, u'0')) {
      directive.zeroPadded = true;
    } else if (Consume(text, u'+')) {
      directive.alwaysSigned = true;
    } else {
      break;
    }
  }
  directive.width = ConsumeNumber(text);
  if (Consume(text, u'.')) directive.precision = ConsumeNumber(text);
  while (Consume(text, u'l')) continue;
  if (!text.empty()) {
    directive.conversion = text.front();
    text.remove_prefix(1);
  }
  return directive;
}

String Digits(uint64_t number, StringView alphabet) {
  String digits;
  do {
    digits.insert(digits.begin(), alphabet[number % alphabet.size()]);
    number /= alphabet.size();
  } while (number != 0);
  return digits;
}

std::optional<String> Render(const Directive& directive, FormatArgument::Integer number) {
  constexpr StringView kDecimal = u"0123456789";
  String sign;
  String digits;
  switch (directive.conversion) {
    case u'c': return String(1, static_cast<char16_t>(number.bits));
    case u'u': digits = Digits(number.bits, kDecimal); break;
    case u'x': digits = Digits(number.bits, u"0123456789abcdef"); break;
    case u'X': digits = Digits(number.bits, u"0123456789ABCDEF"); break;
    case u'd':
      sign = number.negative ? u"-" : directive.alwaysSigned ? u"+" : u"";
      digits = Digits(number.negative ? -number.bits & UINT64_MAX >> (64 - 8 * number.size) : number.bits, kDecimal);
      break;
    default: return std::nullopt;
  }
  const size_t length = sign.size() + digits.size();
  if (directive.zeroPadded && !directive.leftAligned && length < directive.width) {
    sign.append(directive.width - length, u'0');
  }
  return sign + digits;
}

std::optional<String> Render(const Directive& directive, Status status) {
  if (directive.conversion != u'r') return std::nullopt;
  const std::string_view name = StatusName(status);
  return name.empty() ? StrFormat(u"%X", Raw(status)) : ToUtf16(name);
}

std::optional<String> Render(const Directive& directive, const Guid& guid) {
  if (directive.conversion != u'g') return std::nullopt;
  const auto& tail = guid.data4;
  return StrFormat(u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1, guid.data2, guid.data3, tail[0],
                   tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

std::optional<String> Render(const Directive& directive, StringView text) {
  if (directive.conversion != u's' && directive.conversion != u'a') return std::nullopt;
  return String(text.substr(0, directive.precision));
}

std::optional<String> Render(const Directive& directive, std::string_view text) {
  return Render(directive, StringView(ToUtf16(text)));
}

}  // namespace

String StrFormatList(StringView format, std::initializer_list<FormatArgument> arguments) {
  String out;
  const FormatArgument* next = arguments.begin();
  while (true) {
    const size_t percent = format.find(u'%');
    out += format.substr(0, percent);
    if (percent == StringView::npos) return out;

    const StringView start = format.substr(percent);
    format = start.substr(1);
    const Directive directive = ConsumeDirective(format);
    if (directive.conversion == u'%') {
      out += u'%';
      continue;
    }

    std::optional<String> text;
    if (next != arguments.end())
      text = std::visit([&](const auto& value) { return Render(directive, value); }, next->value);
    if (!text) {
      out += start.substr(0, start.size() - format.size());
      continue;
    }
    ++next;
    const String padding(directive.width - std::min(directive.width, text->size()), u' ');
    out += directive.leftAligned ? *text + padding : padding + *text;
  }
}

std::string StrFormatList(std::string_view format, std::initializer_list<FormatArgument> arguments) {
  return ToUtf8(StrFormatList(ToUtf16(format), arguments));
}
