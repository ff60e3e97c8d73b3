#include "forms/compiled_setup_data.h"

#include <gtest/gtest.h>

#include "uefi/text.h"

namespace {

using namespace compiled_layout;

constexpr Guid kEngineFormSet = "F72F4D95-DF24-4B05-BC03-24DC9936362C"_guid;
constexpr Guid kPlatformForms = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
constexpr Guid kVendor = "859F1E7A-CBAA-43C4-9AAE-E6394C73D436"_guid;
constexpr Guid kSpecial = "C5B92543-44AC-4924-A770-1738FC7B4EC0"_guid;

// Two pages, three controls (one of them with defaults and a condition before its op), two variables.
CompiledSetupData Sample() {
  CompiledSetupData data;
  data.engineFormSet = kEngineFormSet;
  data.screenText = {.title = 3, .secondLine = 4};
  data.formSets = {{.guid = kEngineFormSet}, {.guid = kPlatformForms, .classId = 1, .subclass = 0}};
  data.packageLengths = {0x1234};
  data.variables = {
      {.vendor = kVendor, .name = u"Setup", .attributes = 7, .storeId = 0xF017, .size = 462},
      {.vendor = kVendor,
       .name = u"KYRLYNSetup",
       .attributes = 3,
       .flags = {.neverWritten = true, .cacheOnly = true, .efiVarStore = true, .nameValue = true},
       .nameValueName = 9,
       .size = 81},
  };
  data.controls = {
      {.type = ControlType::CompiledSubmenu, .page = 0, .destinationPage = 1},
      {.variable = 1,
       .question = 0x1001,
       .devicePath = 7,
       .refQuestion = 0x22,
       .type = ControlType::Numeric,
       .page = 1,
       .flags = {.parsed = true,
                 .readOnly = true,
                 .callback = true,
                 .refreshInterval = 5,
                 .refreshGroup = true,
                 .access = ControlAccess::GreyedForUser},
       .prompt = 0x30,
       .help = 0x31,
       .opsInEarlierScopes = 2,
       .op = {.packageOffset = 0x80},
       .condition = {.packageOffset = 0x60},
       .width = 2,
       .manufacturingDefault = {0x01, 0x02},
       .standardDefault = {0x03, 0x04},
       .defaults = {{.defaultId = 0, .value = {0x05, 0x06}}, {.defaultId = 0x20, .value = {0x07, 0x08}}}},
      {.type = ControlType::Subtitle, .page = 1, .prompt = 0x40},
  };
  data.pages = {
      {.index = 0, .controls = {0, 0}},
      {.formSet = 1,
       .form = 10004,
       .title = 0x50,
       .index = 1,
       .flags = {.offTopLevel = true, .modal = true},
       .controls = {1, 2}},
  };
  data.specialRecords = {{.guid = kSpecial, .text = u"\\EFI\\A.EFI|\\B.EFI", .flags = 5, .actionCode = 1}};
  return data;
}

std::vector<uint8_t> Built(const CompiledSetupData& data) {
  Result<std::vector<uint8_t>> blob = CompiledSetupDataBuild(data);
  EXPECT_TRUE(blob);
  return blob ? *std::move(blob) : std::vector<uint8_t>{};
}

uint32_t U32(Bytes bytes, size_t at) { return *ReadAt<uint32_t>(bytes, at); }
uint16_t U16(Bytes bytes, size_t at) { return *ReadAt<uint16_t>(bytes, at); }

TEST(CompiledSetupData, ReadsBackWhatWasWritten) {
  const CompiledSetupData sample = Sample();
  const Result<CompiledSetupData> parsed = CompiledSetupDataParse(Built(sample));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->engineFormSet, kEngineFormSet);
  EXPECT_EQ(parsed->screenText.title, 3);
  EXPECT_EQ(parsed->screenText.secondLine, 4);
  EXPECT_EQ(parsed->formSets, sample.formSets);
  EXPECT_EQ(parsed->packageLengths, sample.packageLengths);
  EXPECT_EQ(parsed->specialRecords, sample.specialRecords);

  ASSERT_EQ(parsed->variables.size(), 2u);
  const VariableRecord& passwords = parsed->variables[1];
  EXPECT_EQ(passwords.name, u"KYRLYNSetup");
  EXPECT_EQ(passwords.attributes, 3u);
  EXPECT_EQ(passwords.size, 81);
  EXPECT_EQ(passwords.nameValueName, 9);
  EXPECT_TRUE(passwords.flags.neverWritten && passwords.flags.cacheOnly && passwords.flags.efiVarStore &&
              passwords.flags.nameValue);
  EXPECT_EQ(parsed->variables[0].storeId, 0xF017);

  ASSERT_EQ(parsed->pages.size(), 2u);
  EXPECT_EQ(parsed->pages[0].controls, (std::vector<ControlIndex>{0, 0}));
  const Page& page = parsed->pages[1];
  EXPECT_EQ(page.form, 10004);
  EXPECT_EQ(page.formSet, 1);
  EXPECT_EQ(page.title, 0x50);
  EXPECT_TRUE(page.flags.offTopLevel && page.flags.modal && !page.flags.outsideTop);
  EXPECT_EQ(page.controls, (std::vector<ControlIndex>{1, 2}));

  ASSERT_EQ(parsed->controls.size(), 3u);
  const Control& numeric = parsed->controls[1];
  EXPECT_EQ(numeric.type, ControlType::Numeric);
  EXPECT_EQ(numeric.variable, 1u);
  EXPECT_EQ(numeric.question, 0x1001);
  EXPECT_EQ(numeric.devicePath, 7);
  EXPECT_EQ(numeric.refQuestion, 0x22);
  EXPECT_EQ(numeric.help, 0x31);
  EXPECT_EQ(numeric.prompt, 0x30);
  EXPECT_EQ(numeric.opsInEarlierScopes, 2);
  EXPECT_EQ(numeric.op.packageOffset, 0x80u);
  EXPECT_EQ(numeric.condition.packageOffset, 0x60u);
  EXPECT_TRUE(numeric.flags.parsed && numeric.flags.readOnly && numeric.flags.callback && numeric.flags.refreshGroup);
  EXPECT_EQ(numeric.flags.refreshInterval, 5);
  EXPECT_EQ(numeric.flags.access, ControlAccess::GreyedForUser);
  EXPECT_EQ(numeric.manufacturingDefault, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(numeric.standardDefault, (std::vector<uint8_t>{3, 4}));
  ASSERT_EQ(numeric.defaults.size(), 2u);
  EXPECT_EQ(numeric.defaults[1].defaultId, 0x20);
  EXPECT_EQ(numeric.defaults[1].value, (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(parsed->controls[0].destinationPage, 1);
  EXPECT_EQ(parsed->controls[2].prompt, 0x40);
}

// The offsets that the firmware relies on, read straight from the bytes.
TEST(CompiledSetupData, LaysOutTheRecordsAsTheEngineReadsThem) {
  const std::vector<uint8_t> blob = Built(Sample());
  const Bytes data = blob;
  EXPECT_EQ(*ReadAt<Guid>(data, kEngineFormSetOffset), kEngineFormSet);
  EXPECT_EQ(U16(data, U32(data, kScreenTextOffset) + 8), 3);
  EXPECT_EQ(U16(data, U32(data, kScreenTextOffset) + 10), 4);

  // Pages: offsets from the data's start; the root page without controls of its own still takes 40 bytes.
  const size_t pageList = U32(data, kPageListOffset);
  ASSERT_EQ(U32(data, pageList), 2u);
  const size_t root = U32(data, pageList + 4), second = U32(data, pageList + 8);
  EXPECT_GE(second - root, kPageMinimumSize);
  EXPECT_EQ(U16(data, second + 10), 10004);
  EXPECT_EQ(U16(data, second + 16), 1);
  EXPECT_EQ(U32(data, second + 20), 0x11u);
  EXPECT_EQ(U32(data, second + 28), 2u);

  // Controls: offsets from the area's start, 8-byte aligned, 64 + 2w + (w + 2) x n bytes rounded up.
  const size_t area = U32(data, kControlAreaOffset);
  EXPECT_EQ(area % kControlAlignment, 0u);
  EXPECT_EQ(U32(data, root + 32), 0u);
  const size_t numeric = area + U32(data, second + 32);
  const size_t subtitle = area + U32(data, second + 36);
  EXPECT_EQ(subtitle - numeric, AlignUp(64 + 2 * 2 + (2 + 2) * 2, 8));
  EXPECT_EQ(U16(data, numeric + 12), 0x1001);
  EXPECT_EQ(data[numeric + 16], 2);  // default count
  EXPECT_EQ(U16(data, numeric + 20), 11);
  EXPECT_EQ(U32(data, numeric + 28), 0x10535u);  // access 2 in bits 1-2
  EXPECT_EQ(*ReadAt<uint64_t>(data, numeric + 40), 0x80u);
  EXPECT_EQ(*ReadAt<int64_t>(data, numeric + 48), -0x20);  // the condition counts from the op
  EXPECT_EQ(U16(data, numeric + 56), 2);
  EXPECT_EQ(U16(data, numeric + 58), 2);
  EXPECT_EQ(U16(data, numeric + 64 + 4 + 2), 0x0605);  // the first default entry's value after its id

  // Variables: offsets from the list's start, 128-byte records.
  const size_t variables = U32(data, kVariableListOffset);
  const size_t passwords = variables + U32(data, variables + 8);
  EXPECT_EQ(Utf16Field(data.subspan(passwords + 16, 80)), u"KYRLYNSetup");
  EXPECT_EQ(U32(data, passwords + 96), 3u);
  EXPECT_EQ(U32(data, passwords + 104), 0x3006u);
  EXPECT_EQ(U16(data, passwords + 120), 81);

  // The package-length table ends where the special list starts; form sets are 20-byte records.
  EXPECT_EQ(U32(data, kSpecialListOffset) - U32(data, kPackageLengthsOffset), kPackageLengthEntrySize);
  EXPECT_EQ(U32(data, U32(data, kPackageLengthsOffset)), 0x1234u);
  const size_t formSets = U32(data, kFormSetListOffset);
  const size_t platform = formSets + U32(data, formSets + 8);
  EXPECT_EQ(*ReadAt<Guid>(data, platform), kPlatformForms);
  EXPECT_EQ(U16(data, platform + 16), 1);
  const size_t special = U32(data, kSpecialListOffset);
  EXPECT_EQ(U32(data, special + U32(data, special + 4) + 96), 5u);
  EXPECT_EQ(U32(data, special + U32(data, special + 4) + 100), 1u);
}

// With no controls the control area ends where it starts, and the page list after it is not read as controls.
TEST(CompiledSetupData, AnEmptyControlAreaHoldsNoControls) {
  CompiledSetupData empty = Sample();
  empty.controls.clear();
  for (Page& page : empty.pages) page.controls.clear();
  const std::vector<uint8_t> blob = Built(empty);
  EXPECT_EQ(U32(blob, kControlAreaOffset), U32(blob, kPageListOffset));
  const Result<CompiledSetupData> parsed = CompiledSetupDataParse(blob);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->controls.empty());
  EXPECT_EQ(parsed->pages.size(), 2u);
}

TEST(CompiledSetupData, RefusesEveryTruncation) {
  std::vector<uint8_t> blob = Built(Sample());
  for (size_t size = 0; size < blob.size(); ++size) {
    std::vector<uint8_t> cut(blob.begin(), blob.begin() + static_cast<ptrdiff_t>(size));
    // With the size field telling the truth, the reader must find the missing part itself.
    if (size >= 12) StoreLittleEndian(MutableBytes(cut).subspan(8, 4), size);
    EXPECT_EQ(CompiledSetupDataParse(cut).status(), EFI_VOLUME_CORRUPTED) << size;
  }
}

TEST(CompiledSetupData, RefusesOffsetsAndCountsThatPointAnywhereElse) {
  const std::vector<uint8_t> blob = Built(Sample());
  const auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> copy = blob;
    StoreLittleEndian(MutableBytes(copy).subspan(at, 4), value);
    return copy;
  };
  const size_t pageList = U32(blob, kPageListOffset);
  const size_t second = U32(blob, pageList + 8);
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"a page list past the end", kPageListOffset, static_cast<uint32_t>(blob.size() + 1)},
      {"a header offset inside the header", kVariableListOffset, 4},
      {"a page count beyond the data", pageList, 0x4000'0000},
      {"a control offset inside a record", second + 32, 8},
      {"a control count beyond the data", second + 28, 0xFFFE},
      {"the wrong signature", 0, 0},
      {"a size that is not the data's", 8, static_cast<uint32_t>(blob.size() - 1)},
  };
  for (const auto& bad : cases) {
    EXPECT_EQ(CompiledSetupDataParse(patched(bad.at, bad.value)).status(), EFI_VOLUME_CORRUPTED) << bad.what;
  }
}

TEST(CompiledSetupData, RefusesToWriteWhatTheLayoutCannotHold) {
  CompiledSetupData longName = Sample();
  longName.variables[0].name = String(kVariableNameLength, u'x');
  EXPECT_EQ(CompiledSetupDataBuild(longName).status(), EFI_INVALID_PARAMETER);

  CompiledSetupData missingControl = Sample();
  missingControl.pages[1].controls.push_back(9);
  EXPECT_EQ(CompiledSetupDataBuild(missingControl).status(), EFI_INVALID_PARAMETER);

  CompiledSetupData noRoot = Sample();
  noRoot.pages.clear();
  EXPECT_EQ(CompiledSetupDataBuild(noRoot).status(), EFI_INVALID_PARAMETER);
}

TEST(CompiledSetupData, FixupFillsTheSetupDataAndKeepsItAsCompiled) {
  SetupData setup;
  SetupDataFixup(*CompiledSetupDataParse(Built(Sample())), setup);
  EXPECT_EQ(setup.engineFormSet, kEngineFormSet);
  EXPECT_EQ(setup.compiledPackageLengths, std::vector<uint32_t>{0x1234});
  EXPECT_EQ(setup.variableGuids, std::vector<Guid>{kSpecial});
  ASSERT_TRUE(setup.VariableAt(1));
  EXPECT_EQ(setup.VariableAt(1)->name, u"KYRLYNSetup");

  setup.variables.push_back({.name = u"Parsed"});
  setup.RestoreCompiled();
  EXPECT_EQ(setup.variables.size(), 2u);
  EXPECT_EQ(setup.pages[1].form, 10004);
}

}  // namespace
