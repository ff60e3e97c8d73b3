// Variables through the runtime services: set, get and delete, attributes, the size reported to a short buffer, and
// the walk over every name.

#include <vector>

#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace service_checks {
namespace {

// Every variable that these checks write is under this vendor, which keeps them apart from the
// firmware's own.
constexpr Guid kCheckVendor = "3F8A2C61-0D47-4B5E-9E13-76C2A8D0F5B4"_guid;
constexpr char16_t kVolatileName[] = u"ServiceCheckVolatile";
constexpr char16_t kStoredName[] = u"ServiceCheckStored";
constexpr uint8_t kFirstValue[] = {1, 2, 3, 4, 5, 6};
// Shorter than the first value, so an overwrite that left the old length or tail would show.
constexpr uint8_t kSecondValue[] = {9, 8, 7};

// Deletes the variable when it goes, whatever the check did to it.
struct ScratchVariable {
  // Only the pointer is kept, so the name has to outlive this object.
  const char16_t* name;
  // No attributes and no data delete the variable. The status is dropped, because a check may have
  // deleted it already.
  ~ScratchVariable() { gRuntime->SetVariable(name, &kCheckVendor, 0, 0, nullptr); }
};

Verdict ExpectVariable(const char16_t* name, uint32_t attributes, Bytes value) {
  // Eight bytes more than expected, so a value that is a little too long is read and reported with
  // its real size: for 6 bytes the buffer has 14. The filler is there to show bytes that the
  // firmware counted but did not write.
  std::vector<uint8_t> data(value.size() + 8, 0xEE);
  size_t size = data.size();
  uint32_t seenAttributes = 0;
  CHECK_OK(gRuntime->GetVariable(name, &kCheckVendor, &seenAttributes, &size, data.data()));
  // The size is compared first, as the byte comparison takes that many bytes from the buffer.
  CHECK_THAT(size == value.size(), "%s holds %u bytes, not %u", name, size, value.size());
  CHECK_THAT(BytesEqual(Bytes(data).first(size), value), "%s holds other bytes", name);
  CHECK_THAT(seenAttributes == attributes, "%s has attributes %x, not %x", name, seenAttributes, attributes);
  return Pass();
}

// An empty value would delete the variable instead of storing nothing in it.
Status Set(const char16_t* name, uint32_t attributes, Bytes value) {
  return gRuntime->SetVariable(name, &kCheckVendor, attributes, value.size(), value.data());
}

// With a size of 0 this only probes: EFI_BUFFER_TOO_SMALL means that the variable exists, and the
// size then holds its length; EFI_NOT_FOUND means that it does not.
Status Get(const char16_t* name, size_t& size) {
  return gRuntime->GetVariable(name, &kCheckVendor, nullptr, &size, nullptr);
}

}  // namespace

Verdict VariablesSetGetAndDelete() {
  ScratchVariable scratch{kVolatileName};
  CHECK_OK(Set(kVolatileName, kVariableBootRuntime, kFirstValue));
  CHECK_STEP(ExpectVariable(kVolatileName, kVariableBootRuntime, kFirstValue));
  CHECK_OK(Set(kVolatileName, kVariableBootRuntime, kSecondValue));
  CHECK_STEP(ExpectVariable(kVolatileName, kVariableBootRuntime, kSecondValue));
  CHECK_OK(gRuntime->SetVariable(kVolatileName, &kCheckVendor, 0, 0, nullptr));
  size_t size = 0;
  CHECK_STATUS(EFI_NOT_FOUND, Get(kVolatileName, size));
  // Deleting what is already gone is an error, not a silent success.
  CHECK_STATUS(EFI_NOT_FOUND, gRuntime->SetVariable(kVolatileName, &kCheckVendor, 0, 0, nullptr));
  // The same name under another vendor is another variable.
  CHECK_OK(Set(kVolatileName, kVariableBootRuntime, kFirstValue));
  CHECK_STATUS(EFI_NOT_FOUND, gRuntime->GetVariable(kVolatileName, &kGlobalVariableGuid, nullptr, &size, nullptr));
  return Pass();
}

Verdict VariablesReportTheSizeNeeded() {
  ScratchVariable scratch{kVolatileName};
  CHECK_OK(Set(kVolatileName, kVariableBootRuntime, kFirstValue));
  size_t size = 0;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, Get(kVolatileName, size));
  CHECK_THAT(size == sizeof(kFirstValue), "an empty buffer was told %u bytes, not %u", size, sizeof(kFirstValue));
  uint8_t data[sizeof(kFirstValue)] = {};
  // One byte short: 5 goes in and 6 must come back.
  size = sizeof(data) - 1;
  uint32_t attributes = 0;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, gRuntime->GetVariable(kVolatileName, &kCheckVendor, &attributes, &size, data));
  CHECK_THAT(size == sizeof(kFirstValue), "a short buffer was told %u bytes, not %u", size, sizeof(kFirstValue));
  // The size is 6 again from the call before and the buffer holds 6 bytes, so the null name is the
  // only thing wrong.
  CHECK_STATUS(EFI_INVALID_PARAMETER, gRuntime->GetVariable(nullptr, &kCheckVendor, nullptr, &size, data));
  return Pass();
}

Verdict VariablesKeepTheirAttributes() {
  ScratchVariable scratch{kStoredName};
  CHECK_OK(Set(kStoredName, kVariableNvBootRuntime, kFirstValue));
  CHECK_STEP(ExpectVariable(kStoredName, kVariableNvBootRuntime, kFirstValue));
  // A variable keeps the attributes that it was made with.
  CHECK_STATUS(EFI_INVALID_PARAMETER, Set(kStoredName, kVariableBootRuntime, kSecondValue));
  // The refused write must have changed neither the value nor the attributes.
  CHECK_STEP(ExpectVariable(kStoredName, kVariableNvBootRuntime, kFirstValue));
  // With the attributes unchanged the same new value is accepted, so it was the attributes that
  // were refused above.
  CHECK_OK(Set(kStoredName, kVariableNvBootRuntime, kSecondValue));
  CHECK_STEP(ExpectVariable(kStoredName, kVariableNvBootRuntime, kSecondValue));
  // Runtime access needs boot-service access.
  CHECK_STATUS(EFI_INVALID_PARAMETER, Set(kVolatileName, kVariableRuntimeAccess, kFirstValue));
  CHECK_OK(gRuntime->SetVariable(kStoredName, &kCheckVendor, 0, 0, nullptr));
  size_t size = 0;
  CHECK_STATUS(EFI_NOT_FOUND, Get(kStoredName, size));
  return Pass();
}

Verdict VariablesHoldLargeValues() {
  // The store takes a variable of 32,000 bytes and refuses one of 64,000, which leaves nothing behind.
  constexpr size_t kLarge = 32000;
  constexpr size_t kTooLarge = 64000;
  ScratchVariable stored{kStoredName};
  std::vector<uint8_t> value(kTooLarge);
  // The first term alone repeats every 256 bytes; the second adds one for each block, so byte 0 is
  // 0 and byte 256 is 1. A block stored in the wrong place or twice therefore shows in the
  // comparison.
  for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const Bytes large = Bytes(value).first(kLarge);
  CHECK_OK(Set(kStoredName, kVariableNvBootRuntime, large));
  CHECK_STEP(ExpectVariable(kStoredName, kVariableNvBootRuntime, large));
  // Deleted before the oversized write, so that EFI_NOT_FOUND below shows that the refused write
  // stored nothing.
  CHECK_OK(gRuntime->SetVariable(kStoredName, &kCheckVendor, 0, 0, nullptr));
  CHECK_STATUS(EFI_INVALID_PARAMETER, Set(kStoredName, kVariableNvBootRuntime, value));
  size_t size = 0;
  CHECK_STATUS(EFI_NOT_FOUND, Get(kStoredName, size));
  return Pass();
}

Verdict VariablesWalkEveryName() {
  ScratchVariable volatileOne{kVolatileName};
  ScratchVariable storedOne{kStoredName};
  CHECK_OK(Set(kVolatileName, kVariableBootRuntime, kFirstValue));
  CHECK_OK(Set(kStoredName, kVariableNvBootRuntime, kSecondValue));

  // A buffer too small for the first name is told its size.
  std::vector<char16_t> name(1, u'\0');
  Guid vendor{};
  // Sizes are in bytes. The buffer holds only the empty name that starts a walk, with no room for
  // any real name.
  size_t size = sizeof(char16_t);
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, gRuntime->GetNextVariableName(&size, name.data(), &vendor));
  CHECK_THAT(size > sizeof(char16_t) && size % sizeof(char16_t) == 0, "the first name needs %u bytes", size);

  size_t seenVolatile = 0;
  size_t seenStored = 0;
  size_t count = 0;
  // Stops a walk that goes in circles; reaching this count is a failure.
  constexpr size_t kMostNames = 4096;
  // The name and vendor are the whole state of the walk: each call takes the previous pair and
  // replaces it with the next. An empty name starts again from the beginning.
  name.assign(1, u'\0');
  while (count < kMostNames) {
    // The whole buffer is offered, not the length of the current name; the buffer only grows.
    size = name.size() * sizeof(char16_t);
    Status status = gRuntime->GetNextVariableName(&size, name.data(), &vendor);
    if (status == EFI_BUFFER_TOO_SMALL) {
      CHECK_THAT(size > name.size() * sizeof(char16_t), "a name too long for %u bytes needs %u",
                 name.size() * sizeof(char16_t), size);
      // Growing keeps the previous name in place, so the second call goes on from the same
      // variable. A name of 18 characters needs 38 bytes, which makes 19 units with the
      // terminating null.
      name.resize(size / sizeof(char16_t), u'\0');
      status = gRuntime->GetNextVariableName(&size, name.data(), &vendor);
    }
    if (status == EFI_NOT_FOUND) break;
    CHECK_THAT(status == EFI_SUCCESS, "the walk stopped after %u names with %r", count, status);
    const StringView found(name.data());
    // The size returned has to cover the terminating null as well.
    CHECK_THAT((found.size() + 1) * sizeof(char16_t) <= size, "a name is longer than the size returned");
    ++count;
    if (vendor == kCheckVendor && found == kVolatileName) ++seenVolatile;
    if (vendor == kCheckVendor && found == kStoredName) ++seenStored;
  }
  CHECK_THAT(count < kMostNames, "the walk does not end");
  // Exactly once each: zero means that the walk skipped a variable, two that it repeated one.
  CHECK_THAT(seenVolatile == 1 && seenStored == 1, "the walk met the two variables %u and %u times", seenVolatile,
             seenStored);

  // A walk goes on only from a variable that exists.
  constexpr char16_t kNoSuchName[] = u"ServiceCheckNoSuchVariable";
  // The end of the array lies behind the terminating null, so the null is copied too.
  name.assign(std::begin(kNoSuchName), std::end(kNoSuchName));
  vendor = kCheckVendor;
  size = name.size() * sizeof(char16_t);
  CHECK_STATUS(EFI_INVALID_PARAMETER, gRuntime->GetNextVariableName(&size, name.data(), &vendor));

  // A deleted variable leaves the walk.
  CHECK_OK(gRuntime->SetVariable(kVolatileName, &kCheckVendor, 0, 0, nullptr));
  // A fresh walk from the start, as the one above ended before the deletion.
  for (const VariableName& each : VariableNames()) {
    CHECK_THAT(!(each.vendor == kCheckVendor && each.name == kVolatileName), "a deleted variable is still walked");
  }
  return Pass();
}

}  // namespace service_checks
