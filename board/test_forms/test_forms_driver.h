// A driver with a form of its own, for the machine tests of the setup engine: a two-byte buffer store behind one
// numeric question with a callback and a no-submit-if, and a Config Access protocol that writes to the debug log
// every request, configuration and callback that it receives, as the tests read them there.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct SystemTable;

namespace test_forms {

inline constexpr Guid kFormSetGuid = "6A1D3F52-9E47-4B0C-8D21-C5F0A7B3E914"_guid;
inline constexpr Guid kPackageListGuid = "6A1D3F52-9E47-4B0C-8D21-C5F0A7B3E915"_guid;
inline constexpr Guid kStoreGuid = "6A1D3F52-9E47-4B0C-8D21-C5F0A7B3E916"_guid;
inline constexpr char kStoreFormName[] = "KestrelonTestStore";
inline constexpr char16_t kStoreName[] = u"KestrelonTestStore";
inline constexpr uint16_t kValueQuestion = 0x2001;

// The value that the no-submit-if refuses.
inline constexpr uint16_t kRefusedValue = 0xFFFF;
// A value that the driver replaces in CHANGING, and the value it puts in its place.
inline constexpr uint16_t kRewrittenValue = 0x0505;
inline constexpr uint16_t kRewriteResult = 0x0606;

}  // namespace test_forms

Status TestFormsDriverMain(Handle image, SystemTable* system);
