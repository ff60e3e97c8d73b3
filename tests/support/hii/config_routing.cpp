/*
 * Routes each section of a configuration string to the driver that its device path names, and
 * turns OFFSET/WIDTH elements into bytes and back. ExtractConfig and RouteConfig share Route,
 * which parses a section's header, finds the driver through `finder_` and maps the driver's
 * progress back into the caller's string. ExportConfig calls the drivers itself, store by store.
 * The IFR helpers read stores and questions out of the package lists, while BlockToConfig,
 * ConfigToBlock and GetAltConfig work on their arguments alone. Strings given back are pool copies
 * that the caller owns.
 */
#include "tests/support/hii/config_routing.h"

#include "hii/ifr.h"
#include "tests/support/hii/config_string.h"
#include "uefi/device_path.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace {

constexpr uint8_t kIfrVarStore = 0x24;
// The top bit of the length byte is no part of the length: 0x8E means 14 bytes.
constexpr uint8_t kIfrLengthMask = 0x7F;
constexpr size_t kIfrHeaderSize = 2;
constexpr size_t kVarStoreIdOffset = kIfrHeaderSize + sizeof(Guid);
// The store's id and one more 16-bit field lie between the GUID and the name, so the name starts
// at byte 22.
constexpr size_t kVarStoreNameOffset = kIfrHeaderSize + sizeof(Guid) + 2 * sizeof(uint16_t);

// Where a question op keeps its store, its place in the store and its own operands.
constexpr size_t kQuestionStoreOffset = 8;
constexpr size_t kQuestionVarOffset = 10;
constexpr size_t kQuestionOperands = 13;
constexpr size_t kOptionTypeOffset = 5;
constexpr uint8_t kNumericSizeMask = 0x0F;
constexpr uint8_t kTimeStorageMask = 0x30;
constexpr size_t kDateWidth = 4;
constexpr size_t kTimeWidth = 3;

// A configuration header names a store by GUID and name, while question ops refer to it by id;
// this ties the two together.
struct Store {
  uint16_t id;
  Guid guid;
  String name;
};

// Calls `visit` with each op of the list's form packages, its bytes whole.
template <typename Visit>
void ForEachOp(const HiiPackageList& list, Visit visit) {
  for (const HiiPackage& package : list.packages) {
    if (package.type() != HiiPackageType::Forms) continue;
    ByteReader in(package.view().subspan(sizeof(HiiPackageHeader)));
    while (!in.AtEnd()) {
      const auto op = in.Rest();
      // A remainder too short for an op header gets length 0, so the next test ends the walk of
      // this package.
      const size_t length = op.size() >= kIfrHeaderSize ? op[1] & kIfrLengthMask : 0;
      // A length below the header's would not move the reader forward, and one past the end cannot
      // be read. Either ends this package only; the next package is still walked.
      if (length < kIfrHeaderSize || Failed(in.Skip(length))) break;
      visit(op.first(length));
    }
  }
}

// The buffer stores that the forms of a list declare.
std::vector<Store> BufferStoresOf(const HiiPackageList& list) {
  std::vector<Store> stores;
  ForEachOp(list, [&](Bytes op) {
    // A name of at least one byte must follow the fixed fields. This is also what lets the id and
    // the GUID below be dereferenced unchecked.
    if (op[0] != kIfrVarStore || op.size() <= kVarStoreNameOffset) return;
    ByteReader name(op.subspan(kVarStoreNameOffset));
    const auto ascii = name.AsciiString();
    if (ascii) {
      // The op holds the name in ASCII; it is widened here because configuration headers carry
      // UTF-16 names.
      stores.push_back({*ReadAt<uint16_t>(op, kVarStoreIdOffset), *ReadAt<Guid>(op, kIfrHeaderSize),
                        String(ascii->begin(), ascii->end())});
    }
  });
  return stores;
}

// IFR numbers are sized by a code: 0 to 3 for 1, 2, 4 and 8 bytes.
constexpr uint8_t kSizeCodeMask = 0x3;
// Masking keeps the shift within 0 to 3, so the result is 1, 2, 4 or 8: code 2 gives 1 << 2 = 4
// bytes.
size_t NumberWidth(uint8_t sizeCode) { return size_t{1} << (sizeCode & kSizeCodeMask); }

// The bytes of its store that a question op covers; 0 for an op that is no question or keeps no value there.
size_t QuestionWidth(Bytes op, std::optional<uint8_t> nextOptionType) {
  using hii::IfrOp;
  // Operands are counted from the end of the question's common fields; one that lies past the op's
  // end reads as 0.
  const auto operand = [&](size_t at) { return ReadAt<uint8_t>(op, kQuestionOperands + at).ValueOr(0); };
  switch (IfrOp{op[0]}) {
    case IfrOp::OneOf:
    case IfrOp::Numeric: return NumberWidth(operand(0) & kNumericSizeMask);
    case IfrOp::CheckBox: return 1;
    // The second operand is the greatest length in characters: 20 gives 40 bytes.
    case IfrOp::String: return operand(1) * sizeof(char16_t);
    case IfrOp::Password:
      // Two 16-bit lengths follow the common fields, and the second is the one that sizes the
      // storage.
      return ReadAt<uint16_t>(op, kQuestionOperands + sizeof(uint16_t)).ValueOr(0) * sizeof(char16_t);
    // An ordered list does not hold its element size itself; it comes from the type of an option
    // op after it. Eight entries of type 1 take 8 * 2 = 16 bytes, and without an option the width
    // is unknown, so 0.
    case IfrOp::OrderedList: return nextOptionType ? operand(0) * NumberWidth(*nextOptionType) : 0;
    // Storage bits other than zero mean that the value is not kept in the buffer store.
    case IfrOp::Date: return (operand(0) & kTimeStorageMask) == 0 ? kDateWidth : 0;
    case IfrOp::Time: return (operand(0) & kTimeStorageMask) == 0 ? kTimeWidth : 0;
    default: return 0;
  }
}

// "&OFFSET=..&WIDTH=.." for each question of a buffer store, in the forms' order: what the firmware asks a driver
// for when a request names the store alone.
String QuestionElementsOf(const HiiPackageList& list, const ConfigHeader& header) {
  // Request headers carry no store id, so it is looked up by GUID and name, ignoring the name's
  // case. When several stores match, the last one counts.
  std::optional<uint16_t> storeId;
  for (const Store& store : BufferStoresOf(list)) {
    if (store.guid == header.guid && EqualIgnoringCase(store.name, header.name)) storeId = store.id;
  }
  if (!storeId) return {};
  std::vector<Bytes> ops;
  // The ops are collected first because sizing an ordered list means looking ahead. They are views
  // into the list's packages, so the list must stay alive and unchanged meanwhile.
  ForEachOp(list, [&](Bytes op) { ops.push_back(op); });
  String elements;
  for (size_t i = 0; i < ops.size(); ++i) {
    const Bytes op = ops[i];
    // This compares the bytes at the store's place in whatever op comes by, so an op that is no
    // question can match by chance. QuestionWidth gives 0 for such an op, and it is dropped below.
    if (ReadAt<uint16_t>(op, kQuestionStoreOffset).ValueOr(0) != *storeId) continue;
    std::optional<uint8_t> optionType;
    // The search stops at the first option op after the question.
    for (size_t j = i + 1; j < ops.size() && !optionType; ++j) {
      if (hii::IfrOp{ops[j][0]} == hii::IfrOp::OneOfOption)
        optionType = ReadAt<uint8_t>(ops[j], kOptionTypeOffset).ValueOr(0);
    }
    const size_t width = QuestionWidth(op, optionType);
    if (width == 0) continue;
    elements += StrFormat(u"&OFFSET=%04x&WIDTH=%04x", ReadAt<uint16_t>(op, kQuestionVarOffset).ValueOr(0), width);
  }
  return elements;
}

// Prefers the list's own device-path package, then the path on its driver handle; empty when there
// is neither. In the second case the result is a view into `driverPath`, so the caller must keep
// that object for as long as it uses the bytes.
Bytes PathOf(const HiiPackageList& list, OwnedDevicePath& driverPath) {
  if (!list.DevicePath().empty()) return list.DevicePath();
  if (!list.driver || !gBoot) return {};
  driverPath = OwnedDevicePath::Of(list.driver);
  return driverPath.empty() ? Bytes() : driverPath.bytes();
}

// Copies `text` into a pool buffer and gives up ownership to the caller. `*out` is written only on
// success.
Status GiveString(StringView text, char16_t** out) {
  auto copy = PoolString(text);
  if (!copy) return EFI_OUT_OF_RESOURCES;
  *out = copy->release();
  return EFI_SUCCESS;
}

// One "&OFFSET=..&WIDTH=.." element; `text` starts at its '&' and loses what was read.
struct Element {
  uint64_t offset;
  uint64_t width;
  StringView written;  // The element as the caller wrote it.
};

// Takes one element off the front of `text`. From "&OFFSET=0010&WIDTH=0002&VALUE=1234" it reads 16
// and 2 and leaves "&VALUE=1234". On failure `text` may be partly consumed, so callers note their
// place before the call.
std::optional<Element> TakeElement(StringView& text) {
  const StringView start = text;
  if (!text.starts_with(kOffsetKey)) return std::nullopt;
  text.remove_prefix(kOffsetKey.size());
  const auto offset = ConfigHexNumber(ConfigValueText(text));
  text.remove_prefix(ConfigValueText(text).size());
  if (!offset || !text.starts_with(kWidthKey)) return std::nullopt;
  text.remove_prefix(kWidthKey.size());
  const auto width = ConfigHexNumber(ConfigValueText(text));
  text.remove_prefix(ConfigValueText(text).size());
  // Rejecting a sum that wraps lets callers compare offset + width with a block's size directly.
  if (!width || *width == 0 || *offset + *width < *offset) return std::nullopt;
  // What was consumed is the difference between the two lengths, which keeps the caller's own
  // digits and case for the output.
  return Element{*offset, *width, start.substr(0, start.size() - text.size())};
}

// The elements of a request or response: what follows its header, if it has one, each element starting with '&'.
// A text without a header may start with its first element without the '&'.
struct Body {
  size_t headerLength;
  String text;
  ptrdiff_t shift;  // From a place in `text` to the same place in the caller's string.

  const char16_t* At(const char16_t* original, size_t place) const {
    // Place 0 of a text that got an extra '&' would land one before the caller's string, so the
    // result is held at its start. With shift -1, place 0 maps to 0 and place 5 to 4.
    return original + std::max<ptrdiff_t>(0, static_cast<ptrdiff_t>(place) + shift);
  }
};

// Gives every element a leading '&' so that TakeElement needs one form only. Nothing comes back
// only when the text starts like a header but does not parse as one; an empty text is a valid,
// empty body.
std::optional<Body> BodyOf(StringView text) {
  if (text.starts_with(kGuidKey)) {
    const auto header = ConfigHeaderParse(text);
    if (!header) return std::nullopt;
    return Body{header->length, String(text.substr(header->length)), static_cast<ptrdiff_t>(header->length)};
  }
  if (text.empty() || text.starts_with(u'&')) return Body{0, String(text), 0};
  return Body{0, u"&" + String(text), -1};
}

}  // namespace

// The lambda captures `this`, so the finder is tied to this object's address.
HostConfigRouting::HostConfigRouting(HostHiiDatabase& database)
    : HostConfigRouting(database, [this](Bytes path) { return FindByBootServices(path); }) {}

HostConfigRouting::HostConfigRouting(HostHiiDatabase& database, AccessFinder finder)
    : database_(database), finder_(std::move(finder)) {
  // The owner pointer is how the static protocol functions get back to this object through Of, so
  // the object must stay in place while the protocol is in use.
  interface_ = {{ExtractConfig, ExportConfig, RouteConfig, BlockToConfig, ConfigToBlock, GetAltConfig}, this};
}

// Looks through the package lists first, then through all handles that carry the protocol. Null
// when neither search finds the path.
HiiConfigAccessProtocol* HostConfigRouting::FindByBootServices(Bytes path) {
  if (!gBoot) return nullptr;
  for (const auto& list : database_.lists()) {
    OwnedDevicePath driverPath;
    if (!list->driver || !BytesEqual(PathOf(*list, driverPath), path)) continue;
    // A list whose path matches but whose driver handle lacks the protocol does not end the
    // search.
    if (auto* access = ProtocolOn<HiiConfigAccessProtocol>(list->driver)) return access;
  }
  for (Handle handle : HandlesWith(HiiConfigAccessProtocol::kGuid)) {
    if (BytesEqual(OwnedDevicePath::Of(handle).bytes(), path)) return ProtocolOn<HiiConfigAccessProtocol>(handle);
  }
  return nullptr;
}

// Only the first list bound to the path is asked. When it does not declare the store the result is
// empty, and Route sends the request unchanged.
String HostConfigRouting::QuestionElementsAt(const ConfigHeader& header) {
  for (const auto& list : database_.lists()) {
    OwnedDevicePath driverPath;
    if (BytesEqual(PathOf(*list, driverPath), header.path)) return QuestionElementsOf(*list, header);
  }
  return {};
}

Status HostConfigRouting::Route(const char16_t* text, const char16_t** progress, bool extract, String* gathered) {
  const StringView whole(text);
  *progress = text;
  // There is at least one start, at 0, so an empty string still reaches the header parser and is
  // refused there.
  const std::vector<size_t> starts = ConfigSectionStarts(whole);
  for (size_t i = 0; i < starts.size(); ++i) {
    // A section stops before the '&' that joins it to the next: with starts 0 and 50 the first
    // covers 0 to 48, and 49 is the '&'.
    const size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : whole.size();
    const String section(whole.substr(starts[i], end - starts[i]));
    // A failure before the driver is reached points at the '&' before the section, or at the start.
    const char16_t* before = text + (i == 0 ? 0 : starts[i] - 1);

    const auto header = ConfigHeaderParse(section);
    if (!header) {
      *progress = before;
      return EFI_INVALID_PARAMETER;
    }
    // Sections are handled in order and the first failure ends the loop, so drivers of earlier
    // sections have already been called by then.
    HiiConfigAccessProtocol* access = finder_(header->path);
    if (!access) {
      *progress = text + starts[i];
      return EFI_NOT_FOUND;
    }

    // A request that names a store alone is sent on as a request for each of the store's questions.
    String sent = section;
    // Equal lengths mean that nothing follows the PATH value. Only extraction needs this, since
    // routing has to carry values.
    if (extract && header->length == section.size()) sent += QuestionElementsAt(*header);

    // The driver sees a copy of the section, so the progress it reports points into `sent` and has
    // to be translated before the caller can use it.
    const char16_t* driverProgress = nullptr;
    PoolPtr<char16_t> results;
    const Status status = extract ? access->ExtractConfig(access, sent.c_str(), &driverProgress, Out(results))
                                  : access->RouteConfig(access, sent.c_str(), &driverProgress);
    if (Failed(status)) {
      // Twelve characters into `sent` for a section at 50 becomes `text` + 62. A null pointer, or
      // one among the elements added above, has no counterpart in the caller's string and falls
      // back to `before`.
      const bool inside = driverProgress >= sent.c_str() && driverProgress <= sent.c_str() + section.size();
      *progress = inside ? text + starts[i] + (driverProgress - sent.c_str()) : before;
      return status;
    }
    if (extract) {
      // The driver's answers are joined by '&', which lets ConfigSectionStarts split the result
      // again.
      if (!gathered->empty()) *gathered += u'&';
      if (results) *gathered += results.get();
    }
  }
  *progress = text + whole.size();
  return EFI_SUCCESS;
}

Status EFIAPI HostConfigRouting::ExtractConfig(const HiiConfigRoutingProtocol* self, const char16_t* request,
                                               const char16_t** progress, char16_t** results) {
  if (!progress || !results) return EFI_INVALID_PARAMETER;
  *results = nullptr;
  if (!request) {
    *progress = nullptr;
    return EFI_INVALID_PARAMETER;
  }
  String gathered;
  // Values gathered before a failure are dropped here, so `*results` stays null unless every
  // section succeeded.
  TRY(Of(self).Route(request, progress, true, &gathered));
  return GiveString(gathered, results);
}

Status EFIAPI HostConfigRouting::RouteConfig(const HiiConfigRoutingProtocol* self, const char16_t* configuration,
                                             const char16_t** progress) {
  if (!progress) return EFI_INVALID_PARAMETER;
  if (!configuration) {
    *progress = nullptr;
    return EFI_INVALID_PARAMETER;
  }
  // Route touches the gathered string only when extracting, so null is fine here.
  return Of(self).Route(configuration, progress, false, nullptr);
}

// Asks each driver for each buffer store its forms declare. It sends the header alone, without the
// question elements that Route would add.
Status EFIAPI HostConfigRouting::ExportConfig(const HiiConfigRoutingProtocol* self, char16_t** results) {
  if (!results) return EFI_INVALID_PARAMETER;
  *results = nullptr;
  HostConfigRouting& routing = Of(self);
  String gathered;
  for (const auto& list : routing.database_.lists()) {
    OwnedDevicePath driverPath;
    const Bytes path = PathOf(*list, driverPath);
    // A list without a path cannot be addressed by a header, so it is passed over.
    HiiConfigAccessProtocol* access = path.empty() ? nullptr : routing.finder_(path);
    if (!access) continue;
    for (const Store& store : BufferStoresOf(*list)) {
      const String request = ConfigHeaderText(store.guid, store.name, path);
      const char16_t* progress = nullptr;
      PoolPtr<char16_t> values;
      // The owner takes the result only once the call's full expression has ended.
      const Status status = access->ExtractConfig(access, request.c_str(), &progress, Out(values));
      // One store that fails or gives nothing is left out and does not fail the export; only an
      // export with no values at all is an error.
      if (Failed(status) || !values) continue;
      if (!gathered.empty()) gathered += u'&';
      gathered += values.get();
    }
  }
  if (gathered.empty()) return EFI_NOT_FOUND;
  return GiveString(gathered, results);
}

// Copies each requested element and appends its value from `block`: offset 0x10 and width 2 over
// the bytes 34 12 give "&VALUE=1234". An error puts `*progress` at the element that caused it.
Status EFIAPI HostConfigRouting::BlockToConfig(const HiiConfigRoutingProtocol*, const char16_t* request,
                                               const uint8_t* block, size_t blockSize, char16_t** config,
                                               const char16_t** progress) {
  if (!progress) return EFI_INVALID_PARAMETER;
  *progress = request;
  if (!request || !block || !config) return EFI_INVALID_PARAMETER;
  *config = nullptr;

  const StringView whole(request);
  const auto body = BodyOf(whole);
  if (!body) return EFI_INVALID_PARAMETER;
  String out;
  for (StringView rest = body->text; !rest.empty();) {
    // Taken before TakeElement shortens `rest`, so that an error can point at the element's start.
    const char16_t* here = body->At(request, body->text.size() - rest.size());
    const auto element = TakeElement(rest);
    if (!element || !(rest.empty() || rest.starts_with(u'&'))) {
      *progress = here;
      return EFI_INVALID_PARAMETER;
    }
    // This test has to come before the copy loop, which indexes `block` without further checks.
    if (element->offset + element->width > blockSize) {
      *progress = here;
      return EFI_DEVICE_ERROR;
    }
    out += element->written;
    out += kValueKey;
    // The value is one number written most significant digit first, so its last byte comes first.
    constexpr StringView kHex = u"0123456789abcdef";
    for (uint64_t i = element->width; i-- > 0;) {
      const uint8_t byte = block[element->offset + i];
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  // Removes the '&' that BodyOf added, so the output starts as the request did.
  if (body->shift < 0) out.erase(0, 1);
  out.insert(0, whole.substr(0, body->headerLength));
  TRY(GiveString(out, config));
  *progress = request + whole.size();
  return EFI_SUCCESS;
}

// Works in two passes: the first checks all elements and finds the size they need, the second
// writes. A malformed or oversized response therefore leaves `block` untouched.
Status EFIAPI HostConfigRouting::ConfigToBlock(const HiiConfigRoutingProtocol*, const char16_t* response,
                                               uint8_t* block, size_t* blockSize, const char16_t** progress) {
  if (!progress) return EFI_INVALID_PARAMETER;
  *progress = response;
  if (!response || !blockSize) return EFI_INVALID_PARAMETER;

  const StringView whole(response);
  const auto body = BodyOf(whole);
  if (!body) return EFI_INVALID_PARAMETER;
  const StringView text = body->text;

  struct Value {
    Element element;
    StringView digits;
  };
  std::vector<Value> values;
  uint64_t needed = 0;
  for (StringView rest = text; !rest.empty();) {
    const char16_t* here = body->At(response, text.size() - rest.size());
    const auto element = TakeElement(rest);
    if (!element || !rest.starts_with(kValueKey)) {
      *progress = here;
      return EFI_INVALID_PARAMETER;
    }
    rest.remove_prefix(kValueKey.size());
    const StringView digits = ConfigValueText(rest);
    rest.remove_prefix(digits.size());
    // An empty value passes this test, which is why emptiness is checked separately below.
    const bool hex = std::all_of(digits.begin(), digits.end(), [](char16_t c) { return HexDigitValue(c) >= 0; });
    // Fewer digits than the width allows are fine, as the bytes left over become 0; more would not
    // fit.
    if (digits.empty() || !hex || digits.size() > 2 * element->width) {
      *progress = here;
      return EFI_INVALID_PARAMETER;
    }
    values.push_back({*element, digits});
    needed = std::max(needed, element->offset + element->width);
  }

  // A null block works as a size query: the caller gets the size needed, and `*progress` stays at
  // the start of the response.
  if (!block || needed > *blockSize) {
    *blockSize = needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  for (const Value& value : values) {
    // The last digit is the low half of the first byte.
    uint8_t* bytes = block + value.element.offset;
    // The digits are combined with OR below, so the bytes must start at zero; this also clears
    // those that a short value does not reach.
    std::fill_n(bytes, value.element.width, uint8_t{0});
    // Goes from the last digit to the first: "123" with width 2 gives 3 and 2 for the first byte,
    // 0x23, and 1 for the second, 0x01.
    for (size_t i = 0; i < value.digits.size(); ++i) {
      const auto nibble = static_cast<uint8_t>(HexDigitValue(value.digits[value.digits.size() - 1 - i]));
      bytes[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? nibble : nibble << 4);
    }
  }
  // The firmware reports the offset of the last byte written, one less than the size that the values cover.
  *blockSize = needed == 0 ? 0 : needed - 1;
  *progress = response + whole.size();
  return EFI_SUCCESS;
}

// Returns the first section that fits the GUID, name and path given, where a null one fits
// anything. The ALTCFG key is left out of the copy, so the result reads like an ordinary section.
Status EFIAPI HostConfigRouting::GetAltConfig(const HiiConfigRoutingProtocol*, const char16_t* response,
                                              const Guid* guid, const char16_t* name, const DevicePath* path,
                                              const uint16_t* altConfigId, char16_t** altResponse) {
  if (!response || !altResponse) return EFI_INVALID_PARAMETER;
  const StringView whole(response);
  const OwnedDevicePath wantedPath = OwnedDevicePath::CopyOf(path);
  const std::vector<size_t> starts = ConfigSectionStarts(whole);
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : whole.size();
    const StringView section = whole.substr(starts[i], end - starts[i]);
    const auto header = ConfigHeaderParse(section);
    if (!header) return EFI_INVALID_PARAMETER;
    if ((guid && header->guid != *guid) || (name && header->name != name) ||
        (path && !BytesEqual(header->path, wantedPath.bytes()))) {
      continue;
    }
    StringView body = section.substr(header->length);
    std::optional<uint64_t> id;
    if (body.starts_with(kAltConfigKey)) {
      body.remove_prefix(kAltConfigKey.size());
      id = ConfigHexNumber(ConfigValueText(body));
      body.remove_prefix(ConfigValueText(body).size());
    }
    // With an id wanted, a section without ALTCFG is skipped too; with none wanted, only a section
    // that has no alternative id fits.
    if (altConfigId ? id != uint64_t{*altConfigId} : id.has_value()) continue;
    return GiveString(String(section.substr(0, header->length)) + String(body), altResponse);
  }
  return EFI_NOT_FOUND;
}
