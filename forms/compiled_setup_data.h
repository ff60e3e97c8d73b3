// The compiled setup data: the engine's fixed pages, controls, variables, form sets and special records as one
// little-endian blob, which the build makes from a readable source and stores as a section of the setup driver's
// own firmware file. This unit reads the blob into the setup data (bounded by its real size) and writes it; the
// firmware and the build-time compiler share it, so the two can never disagree on a byte.
#pragma once

#include <vector>

#include "forms/setup_data.h"

// The subtype GUID of the freeform section that holds the blob.
inline constexpr Guid kSetupDataSectionGuid = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

// A record of the GUID-keyed list: a control whose condition compares a question of a variable with this GUID
// belongs to a template list or runs a special action.
struct SpecialRecord {
  Guid guid;
  // With `kBootListedPaths`: file paths separated by '|'. At most `kSpecialRecordTextLength - 1` units.
  String text;
  uint32_t flags = 0;
  uint32_t actionCode = 0;

  bool operator==(const SpecialRecord&) const = default;
};
inline constexpr size_t kSpecialRecordTextLength = 40;

namespace special_record {
inline constexpr uint32_t kRunsAction = 0x01;
inline constexpr uint32_t kBootFirmwareFile = 0x02;
inline constexpr uint32_t kBootListedPaths = 0x04;
inline constexpr uint32_t kCallDriverBeforeExpanding = 0x08;
}  // namespace special_record

// Everything that the blob holds, in the shapes of the setup data.
struct CompiledSetupData {
  Guid engineFormSet{};
  ScreenText screenText;
  std::vector<Page> pages;  // page 0 is the root page
  std::vector<Control> controls;
  std::vector<VariableRecord> variables;
  std::vector<FormSetRecord> formSets;  // record 0 is the engine's own form set
  // One entry for each form-set record after the first.
  std::vector<uint32_t> packageLengths;
  std::vector<SpecialRecord> specialRecords;
};

// Reads a blob. Anything that points outside it, overlaps the header, or breaks the record layouts gives
// EFI_VOLUME_CORRUPTED; the result never refers to the bytes.
Result<CompiledSetupData> CompiledSetupDataParse(Bytes data);

// Writes a blob that `CompiledSetupDataParse` reads back as it was given. EFI_INVALID_PARAMETER for data that the
// layout cannot hold (a name too long, a page that names a control that does not exist, no root page).
Result<std::vector<uint8_t>> CompiledSetupDataBuild(const CompiledSetupData& data);

// Fills the setup data from the compiled tables and keeps them as the ones that every re-parse starts from.
void SetupDataFixup(CompiledSetupData compiled, SetupData& setup);

// The layout's fixed numbers, for the tests and the compiler's messages.
namespace compiled_layout {
inline constexpr uint32_t kSignature = 0x5444'5343;  // "CSDT"
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 68;
inline constexpr size_t kEngineFormSetOffset = 20;
inline constexpr size_t kScreenTextOffset = 40;
inline constexpr size_t kPageListOffset = 44;
inline constexpr size_t kControlAreaOffset = 48;
inline constexpr size_t kVariableListOffset = 52;
inline constexpr size_t kPackageLengthsOffset = 56;
inline constexpr size_t kSpecialListOffset = 60;
inline constexpr size_t kFormSetListOffset = 64;
inline constexpr size_t kScreenTextSize = 12;
inline constexpr size_t kPageHeadSize = 32;
inline constexpr size_t kPageMinimumSize = 40;
inline constexpr size_t kControlHeadSize = 64;
inline constexpr size_t kControlAlignment = 8;
inline constexpr size_t kVariableRecordSize = 128;
inline constexpr size_t kFormSetRecordSize = 20;
inline constexpr size_t kPackageLengthEntrySize = 8;
inline constexpr size_t kSpecialRecordSize = 104;
}  // namespace compiled_layout
