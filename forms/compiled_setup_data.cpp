#include "forms/compiled_setup_data.h"

#include <algorithm>

#include "uefi/text.h"

namespace {

using namespace compiled_layout;

constexpr size_t kTotalSizeOffset = 8;
constexpr size_t kListHeadSize = 4;  // the u32 count before a list's offsets
constexpr size_t kVariableNameOffset = 16;
constexpr size_t kVariableNameBytes = kVariableNameLength * sizeof(char16_t);
constexpr size_t kSpecialTextOffset = 16;
constexpr size_t kSpecialTextBytes = kSpecialRecordTextLength * sizeof(char16_t);
constexpr uint16_t kControlTypeMask = 0x0FFF;

namespace page_flag {
constexpr uint32_t kOffTopLevel = 0x01;
constexpr uint32_t kModal = 0x10;
constexpr uint32_t kOutsideTop = 0x20;
constexpr uint32_t kFormMapStandard = 0x40;
}  // namespace page_flag

namespace control_flag {
constexpr uint32_t kParsed = 0x1;
// Who may see and change the control, over what its conditions say; only compiled controls carry it.
constexpr uint32_t kAccessShift = 1;
constexpr uint32_t kAccessMask = 0x3;
constexpr uint32_t kResetRequired = 0x8;
constexpr uint32_t kReadOnly = 0x10;
constexpr uint32_t kCallback = 0x20;
constexpr uint32_t kDefaultNotStored = 0x40;
constexpr uint32_t kRefreshShift = 8;
constexpr uint32_t kRefreshMask = 0xFF;
constexpr uint32_t kRefreshGroup = 0x10000;
constexpr uint32_t kFormMapAccess = 0x20000;
}  // namespace control_flag

namespace variable_flag {
constexpr uint32_t kNeverWritten = 0x0002;
constexpr uint32_t kCacheOnly = 0x0004;
constexpr uint32_t kEfiVarStore = 0x1000;
constexpr uint32_t kNameValue = 0x2000;
}  // namespace variable_flag

constexpr Status kCorrupted = EFI_VOLUME_CORRUPTED;

// Reads that turn any overrun into "corrupted".
template <PlainData T>
Result<T> Field(Bytes bytes, size_t offset) {
  const Result<T> value = ReadAt<T>(bytes, offset);
  if (!value) return kCorrupted;
  return *value;
}

Result<Bytes> Area(Bytes bytes, size_t offset, size_t size) {
  const Result<Bytes> area = Slice(bytes, offset, size);
  if (!area) return kCorrupted;
  return *area;
}

// A list: a u32 count and that many u32 offsets, each counted from `base`, all inside the data.
Result<std::vector<uint32_t>> ListOffsets(Bytes data, size_t listOffset) {
  const uint32_t count = TRY(Field<uint32_t>(data, listOffset));
  // Each entry takes four bytes, so a count beyond what the data can hold is corrupt before anything is allocated.
  if (count > (data.size() - std::min(data.size(), listOffset + kListHeadSize)) / sizeof(uint32_t)) return kCorrupted;
  std::vector<uint32_t> offsets(count);
  for (uint32_t i = 0; i < count; ++i) {
    offsets[i] = TRY(Field<uint32_t>(data, listOffset + kListHeadSize + i * sizeof(uint32_t)));
  }
  return offsets;
}

// A header offset: it points past the header and into the data.
Result<size_t> HeaderOffset(Bytes data, size_t field) {
  const uint32_t offset = TRY(Field<uint32_t>(data, field));
  if (offset < kHeaderSize || offset > data.size()) return kCorrupted;
  return offset;
}

Result<Page> ReadPage(Bytes data, size_t at, const std::vector<uint32_t>& controlOffsets) {
  const Bytes head = TRY(Area(data, at, kPageHeadSize));
  Page page;
  page.formSet = TRY(Field<uint16_t>(head, 8));
  page.form = TRY(Field<uint16_t>(head, 10));
  page.title = TRY(Field<uint16_t>(head, 14));
  page.index = TRY(Field<uint16_t>(head, 16));
  page.parent = TRY(Field<uint16_t>(head, 18));
  const uint32_t flags = TRY(Field<uint32_t>(head, 20));
  page.flags = {.offTopLevel = (flags & page_flag::kOffTopLevel) != 0,
                .modal = (flags & page_flag::kModal) != 0,
                .outsideTop = (flags & page_flag::kOutsideTop) != 0,
                .formMapStandard = (flags & page_flag::kFormMapStandard) != 0};
  const uint32_t count = TRY(Field<uint32_t>(head, 28));
  if (count > kMaxPageControls) return kCorrupted;
  const Bytes offsets = TRY(Area(data, at + kPageHeadSize, size_t{count} * sizeof(uint32_t)));
  for (uint32_t i = 0; i < count; ++i) {
    // The area is read in order, so its record offsets are sorted.
    const uint32_t offset = TRY(Field<uint32_t>(offsets, i * sizeof(uint32_t)));
    const auto found = std::lower_bound(controlOffsets.begin(), controlOffsets.end(), offset);
    if (found == controlOffsets.end() || *found != offset) return kCorrupted;
    page.controls.push_back(static_cast<ControlIndex>(found - controlOffsets.begin()));
  }
  return page;
}

size_t ControlRecordSize(uint16_t width, size_t defaults) {
  return AlignUp(kControlHeadSize + 2 * size_t{width} + (size_t{width} + sizeof(uint16_t)) * defaults,
                 kControlAlignment);
}

std::vector<uint8_t> CopyOf(Bytes bytes) { return {bytes.begin(), bytes.end()}; }

// One control record; `size` receives its length in the area.
Result<Control> ReadControl(Bytes area, size_t at, size_t& size) {
  const Bytes head = TRY(Area(area, at, kControlHeadSize));
  Control control;
  control.variable = TRY(Field<uint32_t>(head, 8));
  control.question = TRY(Field<uint16_t>(head, 12));
  control.devicePath = TRY(Field<uint16_t>(head, 14));
  const uint8_t defaults = TRY(Field<uint8_t>(head, 16));
  control.refQuestion = TRY(Field<uint16_t>(head, 18));
  control.type = ControlType(TRY(Field<uint16_t>(head, 20)) & kControlTypeMask);
  control.page = TRY(Field<uint16_t>(head, 22));
  control.destinationPage = TRY(Field<uint16_t>(head, 24));
  const uint32_t flags = TRY(Field<uint32_t>(head, 28));
  control.flags = {
      .parsed = (flags & control_flag::kParsed) != 0,
      .resetRequired = (flags & control_flag::kResetRequired) != 0,
      .readOnly = (flags & control_flag::kReadOnly) != 0,
      .callback = (flags & control_flag::kCallback) != 0,
      .defaultNotStored = (flags & control_flag::kDefaultNotStored) != 0,
      .refreshInterval = static_cast<uint8_t>(flags >> control_flag::kRefreshShift & control_flag::kRefreshMask),
      .refreshGroup = (flags & control_flag::kRefreshGroup) != 0,
      .formMapAccess = (flags & control_flag::kFormMapAccess) != 0,
      .access = ControlAccess(flags >> control_flag::kAccessShift & control_flag::kAccessMask),
  };
  control.help = TRY(Field<uint16_t>(head, 32));
  control.opsInEarlierScopes = TRY(Field<uint16_t>(head, 36));
  // Offsets in the form package stand where the parsed data keeps addresses. The condition counts from the op.
  const uint64_t op = TRY(Field<uint64_t>(head, 40));
  const int64_t condition = TRY(Field<int64_t>(head, 48));
  if (op > UINT32_MAX) return kCorrupted;
  control.op.packageOffset = static_cast<uint32_t>(op);
  if (condition != 0) {
    const int64_t absolute = static_cast<int64_t>(op) + condition;
    if (absolute < 0 || absolute > UINT32_MAX) return kCorrupted;
    control.condition.packageOffset = static_cast<uint32_t>(absolute);
  }
  control.width = TRY(Field<uint16_t>(head, 56));
  if (TRY(Field<uint16_t>(head, 58)) != control.width) return kCorrupted;
  control.prompt = TRY(Field<uint16_t>(head, 60));

  size = ControlRecordSize(control.width, defaults);
  const Bytes values = TRY(Area(area, at + kControlHeadSize, size - kControlHeadSize));
  control.manufacturingDefault = CopyOf(values.subspan(0, control.width));
  control.standardDefault = CopyOf(values.subspan(control.width, control.width));
  for (size_t i = 0; i < defaults; ++i) {
    const size_t entry = 2 * size_t{control.width} + i * (control.width + sizeof(uint16_t));
    control.defaults.push_back({.defaultId = TRY(Field<uint16_t>(values, entry)),
                                .value = CopyOf(values.subspan(entry + sizeof(uint16_t), control.width))});
  }
  return control;
}

Result<VariableRecord> ReadVariable(Bytes data, size_t at) {
  const Bytes record = TRY(Area(data, at, kVariableRecordSize));
  VariableRecord variable;
  variable.vendor = TRY(Field<Guid>(record, 0));
  variable.name = Utf16Field(record.subspan(kVariableNameOffset, kVariableNameBytes));
  if (variable.name.size() >= kVariableNameLength) return kCorrupted;
  variable.attributes = TRY(Field<uint32_t>(record, 96));
  variable.storeId = static_cast<uint16_t>(TRY(Field<uint32_t>(record, 100)));
  const uint32_t flags = TRY(Field<uint32_t>(record, 104));
  variable.flags = {.neverWritten = (flags & variable_flag::kNeverWritten) != 0,
                    .cacheOnly = (flags & variable_flag::kCacheOnly) != 0,
                    .efiVarStore = (flags & variable_flag::kEfiVarStore) != 0,
                    .nameValue = (flags & variable_flag::kNameValue) != 0};
  variable.nameValueName = TRY(Field<uint16_t>(record, 108));
  variable.size = TRY(Field<uint16_t>(record, 120));
  return variable;
}

Result<SpecialRecord> ReadSpecial(Bytes data, size_t at) {
  const Bytes record = TRY(Area(data, at, kSpecialRecordSize));
  SpecialRecord special{.guid = TRY(Field<Guid>(record, 0)),
                        .text = Utf16Field(record.subspan(kSpecialTextOffset, kSpecialTextBytes)),
                        .flags = TRY(Field<uint32_t>(record, 96)),
                        .actionCode = TRY(Field<uint32_t>(record, 100))};
  if (special.text.size() >= kSpecialRecordTextLength) return kCorrupted;
  return special;
}

// The end of the control area: the start of the next area (which is the control area's own start when it holds
// nothing), or the end of the data.
size_t ControlAreaEnd(Bytes data, size_t start) {
  size_t end = data.size();
  for (size_t field = kScreenTextOffset; field <= kFormSetListOffset; field += sizeof(uint32_t)) {
    if (field == kControlAreaOffset) continue;
    const Result<uint32_t> other = ReadAt<uint32_t>(data, field);
    if (other && *other >= start && *other < end) end = *other;
  }
  return end;
}

// The control area: records one after the other up to the next area, indexed by their offsets.
Status ReadControls(Bytes data, size_t start, CompiledSetupData& out, std::vector<uint32_t>& controlOffsets) {
  const Bytes area = TRY(Area(data, start, ControlAreaEnd(data, start) - start));
  size_t at = 0;
  while (at + kControlHeadSize <= area.size()) {
    size_t size = 0;
    Control control = TRY(ReadControl(area, at, size));
    controlOffsets.push_back(static_cast<uint32_t>(at));
    out.controls.push_back(std::move(control));
    at += size;
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<CompiledSetupData> CompiledSetupDataParse(Bytes data) {
  if (data.size() < kHeaderSize) return kCorrupted;
  if (TRY(Field<uint32_t>(data, 0)) != kSignature || TRY(Field<uint32_t>(data, 4)) != kVersion) return kCorrupted;
  if (TRY(Field<uint32_t>(data, kTotalSizeOffset)) != data.size()) return kCorrupted;

  CompiledSetupData out;
  out.engineFormSet = TRY(Field<Guid>(data, kEngineFormSetOffset));

  const size_t screenText = TRY(HeaderOffset(data, kScreenTextOffset));
  out.screenText = {.title = TRY(Field<uint16_t>(data, screenText + 8)),
                    .secondLine = TRY(Field<uint16_t>(data, screenText + 10))};

  std::vector<uint32_t> controlOffsets;
  TRY(ReadControls(data, TRY(HeaderOffset(data, kControlAreaOffset)), out, controlOffsets));

  const size_t pageList = TRY(HeaderOffset(data, kPageListOffset));
  for (const uint32_t offset : TRY(ListOffsets(data, pageList))) {
    out.pages.push_back(TRY(ReadPage(data, offset, controlOffsets)));
  }
  if (out.pages.empty()) return kCorrupted;

  const size_t variableList = TRY(HeaderOffset(data, kVariableListOffset));
  for (const uint32_t offset : TRY(ListOffsets(data, variableList))) {
    out.variables.push_back(TRY(ReadVariable(data, variableList + size_t{offset})));
  }

  const size_t formSetList = TRY(HeaderOffset(data, kFormSetListOffset));
  for (const uint32_t offset : TRY(ListOffsets(data, formSetList))) {
    const Bytes record = TRY(Area(data, formSetList + size_t{offset}, kFormSetRecordSize));
    out.formSets.push_back({.guid = TRY(Field<Guid>(record, 0)),
                            .classId = TRY(Field<uint16_t>(record, 16)),
                            .subclass = TRY(Field<uint16_t>(record, 18))});
  }
  if (out.formSets.empty()) return kCorrupted;

  const size_t lengths = TRY(HeaderOffset(data, kPackageLengthsOffset));
  const size_t special = TRY(HeaderOffset(data, kSpecialListOffset));
  if (special < lengths || (special - lengths) % kPackageLengthEntrySize != 0) return kCorrupted;
  for (size_t at = lengths; at < special; at += kPackageLengthEntrySize) {
    out.packageLengths.push_back(TRY(Field<uint32_t>(data, at)));
  }
  if (out.packageLengths.size() != out.formSets.size() - 1) return kCorrupted;

  for (const uint32_t offset : TRY(ListOffsets(data, special))) {
    out.specialRecords.push_back(TRY(ReadSpecial(data, special + size_t{offset})));
  }
  return out;
}

namespace {

uint32_t PageFlagBits(const PageFlags& flags) {
  return (flags.offTopLevel ? page_flag::kOffTopLevel : 0) | (flags.modal ? page_flag::kModal : 0) |
         (flags.outsideTop ? page_flag::kOutsideTop : 0) | (flags.formMapStandard ? page_flag::kFormMapStandard : 0);
}

uint32_t ControlFlagBits(const ControlFlags& flags) {
  return (flags.parsed ? control_flag::kParsed : 0) | (flags.resetRequired ? control_flag::kResetRequired : 0) |
         (flags.readOnly ? control_flag::kReadOnly : 0) | (flags.callback ? control_flag::kCallback : 0) |
         (flags.defaultNotStored ? control_flag::kDefaultNotStored : 0) |
         uint32_t{flags.refreshInterval} << control_flag::kRefreshShift |
         (flags.refreshGroup ? control_flag::kRefreshGroup : 0) |
         (flags.formMapAccess ? control_flag::kFormMapAccess : 0) |
         (uint32_t{Raw(flags.access)} & control_flag::kAccessMask) << control_flag::kAccessShift;
}

uint32_t VariableFlagBits(const VariableFlags& flags) {
  return (flags.neverWritten ? variable_flag::kNeverWritten : 0) | (flags.cacheOnly ? variable_flag::kCacheOnly : 0) |
         (flags.efiVarStore ? variable_flag::kEfiVarStore : 0) | (flags.nameValue ? variable_flag::kNameValue : 0);
}

// A text in a fixed field of `units` UTF-16 units, zero-filled; it must leave room for the terminator.
Status WriteTextField(ByteWriter& out, StringView text, size_t units) {
  if (text.size() >= units) return EFI_INVALID_PARAMETER;
  out.Bytes(BytesOfElements(text)).Fill((units - text.size()) * sizeof(char16_t));
  return EFI_SUCCESS;
}

Status WriteControl(ByteWriter& out, const Control& control) {
  if (control.manufacturingDefault.size() != control.width || control.standardDefault.size() != control.width ||
      control.defaults.size() > UINT8_MAX) {
    return EFI_INVALID_PARAMETER;
  }
  const size_t start = out.Position();
  const int64_t condition = control.condition.packageOffset == 0
                                ? 0
                                : int64_t{control.condition.packageOffset} - int64_t{control.op.packageOffset};
  out.U64(0)
      .U32(control.variable)
      .U16(control.question)
      .U16(control.devicePath)
      .U8(static_cast<uint8_t>(control.defaults.size()))
      .U8(0)
      .U16(control.refQuestion)
      .U16(Raw(control.type))
      .U16(control.page)
      .U16(control.destinationPage)
      .U16(0)
      .U32(ControlFlagBits(control.flags))
      .U16(control.help)
      .U16(0)
      .U16(control.opsInEarlierScopes)
      .U16(0)
      .U64(control.op.packageOffset)
      .Write(condition)
      .U16(control.width)
      .U16(control.width)
      .U16(control.prompt)
      .U16(0)
      .Bytes(control.manufacturingDefault)
      .Bytes(control.standardDefault);
  for (const ControlDefault& entry : control.defaults) {
    if (entry.value.size() != control.width) return EFI_INVALID_PARAMETER;
    out.U16(entry.defaultId).Bytes(entry.value);
  }
  out.Fill(ControlRecordSize(control.width, control.defaults.size()) - (out.Position() - start));
  return EFI_SUCCESS;
}

// A list head with room for its offsets; the offsets are patched in as the records are written.
size_t ReserveList(ByteWriter& out, size_t count) {
  const size_t at = out.Position();
  out.U32(static_cast<uint32_t>(count)).Fill(count * sizeof(uint32_t));
  return at;
}

void PatchListEntry(ByteWriter& out, size_t list, size_t index, size_t offset) {
  out.Patch(list + kListHeadSize + index * sizeof(uint32_t), static_cast<uint32_t>(offset));
}

}  // namespace

Result<std::vector<uint8_t>> CompiledSetupDataBuild(const CompiledSetupData& data) {
  if (data.pages.empty() || data.formSets.empty() || data.packageLengths.size() != data.formSets.size() - 1) {
    return EFI_INVALID_PARAMETER;
  }
  ByteWriter out;
  out.U32(kSignature).U32(kVersion).U32(0).Fill(8).Write(data.engineFormSet).Fill(4);
  out.Fill(kHeaderSize - out.Position());

  out.Patch(kScreenTextOffset, static_cast<uint32_t>(out.Position()));
  out.Fill(8).U16(data.screenText.title).U16(data.screenText.secondLine);

  out.Align(kControlAlignment);
  out.Patch(kControlAreaOffset, static_cast<uint32_t>(out.Position()));
  const size_t controlArea = out.Position();
  std::vector<uint32_t> controlOffsets;
  for (const Control& control : data.controls) {
    controlOffsets.push_back(static_cast<uint32_t>(out.Position() - controlArea));
    TRY(WriteControl(out, control));
  }

  out.Patch(kPageListOffset, static_cast<uint32_t>(out.Position()));
  const size_t pageList = ReserveList(out, data.pages.size());
  for (size_t i = 0; i < data.pages.size(); ++i) {
    const Page& page = data.pages[i];
    if (page.controls.size() > kMaxPageControls) return EFI_INVALID_PARAMETER;
    out.Align(sizeof(uint32_t));
    const size_t start = out.Position();
    PatchListEntry(out, pageList, i, start);
    out.U64(0)
        .U16(page.formSet)
        .U16(page.form)
        .U16(0)
        .U16(page.title)
        .U16(page.index)
        .U16(page.parent)
        .U32(PageFlagBits(page.flags))
        .U32(0)
        .U32(static_cast<uint32_t>(page.controls.size()));
    for (const ControlIndex control : page.controls) {
      if (control >= controlOffsets.size()) return EFI_INVALID_PARAMETER;
      out.U32(controlOffsets[control]);
    }
    if (out.Position() - start < kPageMinimumSize) out.Fill(kPageMinimumSize - (out.Position() - start));
  }

  out.Align(sizeof(uint32_t));
  out.Patch(kVariableListOffset, static_cast<uint32_t>(out.Position()));
  const size_t variableList = ReserveList(out, data.variables.size());
  for (size_t i = 0; i < data.variables.size(); ++i) {
    const VariableRecord& variable = data.variables[i];
    PatchListEntry(out, variableList, i, out.Position() - variableList);
    out.Write(variable.vendor);
    TRY(WriteTextField(out, variable.name, kVariableNameLength));
    out.U32(variable.attributes)
        .U32(variable.storeId)
        .U32(VariableFlagBits(variable.flags))
        .U16(variable.nameValueName)
        .U16(0)
        .U64(0)
        .U16(variable.size)
        .Fill(6);
  }

  out.Patch(kPackageLengthsOffset, static_cast<uint32_t>(out.Position()));
  for (const uint32_t length : data.packageLengths) out.U32(length).U32(0);

  out.Patch(kSpecialListOffset, static_cast<uint32_t>(out.Position()));
  const size_t specialList = ReserveList(out, data.specialRecords.size());
  for (size_t i = 0; i < data.specialRecords.size(); ++i) {
    const SpecialRecord& special = data.specialRecords[i];
    PatchListEntry(out, specialList, i, out.Position() - specialList);
    out.Write(special.guid);
    TRY(WriteTextField(out, special.text, kSpecialRecordTextLength));
    out.U32(special.flags).U32(special.actionCode);
  }

  out.Patch(kFormSetListOffset, static_cast<uint32_t>(out.Position()));
  const size_t formSetList = ReserveList(out, data.formSets.size());
  for (size_t i = 0; i < data.formSets.size(); ++i) {
    const FormSetRecord& formSet = data.formSets[i];
    PatchListEntry(out, formSetList, i, out.Position() - formSetList);
    out.Write(formSet.guid).U16(formSet.classId).U16(formSet.subclass);
  }

  out.Patch(kTotalSizeOffset, static_cast<uint32_t>(out.Position()));
  return out.Take();
}

void SetupDataFixup(CompiledSetupData compiled, SetupData& setup) {
  setup.pages = std::move(compiled.pages);
  setup.controls = std::move(compiled.controls);
  setup.variables = std::move(compiled.variables);
  setup.formSets = std::move(compiled.formSets);
  setup.engineFormSet = compiled.engineFormSet;
  setup.screenText = compiled.screenText;
  setup.compiledPackageLengths = std::move(compiled.packageLengths);
  setup.variableGuids.clear();
  for (const SpecialRecord& special : compiled.specialRecords) setup.variableGuids.push_back(special.guid);
  setup.KeepAsCompiled();
}
