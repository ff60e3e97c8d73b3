/*
 * Checks how the rows of an order question get their list of choices. Row() makes a one-of
 * question with a template option as raw form opcodes, OrderOptionLists replaces the template with
 * one option per boot option, driver, device or language, and Options() decodes the result for
 * comparison. The fake needs object supplies the strings and the larger opcode buffer, so a test
 * can also see which string tokens were added, reused or left alone.
 */
#include "engine/boot/order/option_lists.h"

#include <gtest/gtest.h>

#include <map>

#include "resources/setup_strings.h"
#include "tests/host/engine/boot/order/order_fixture.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/variable.h"

namespace {

using namespace order_test;

// The two handles only tell the fake's strings apart by package; no package list stands behind
// them.
const HiiHandle kQuestionPackage = reinterpret_cast<HiiHandle>(uintptr_t{0x1000});
const HiiHandle kEnginePackage = reinterpret_cast<HiiHandle>(uintptr_t{0x2000});
constexpr StringId kPrompt = 0x20;
constexpr StringId kHelp = 0x21;
constexpr uint16_t kRowOffset = 4;
// These are the form opcodes of a one-of question, its options and the end of a scope.
constexpr uint8_t kOneOf = 0x05;
constexpr uint8_t kOneOfOption = 0x09;
constexpr uint8_t kEnd = 0x29;
// The scope flag shares a byte with the op's length: 0x90 is an op of 16 bytes that opens a scope,
// so the flag is masked off wherever a length is needed.
constexpr uint8_t kScope = 0x80;
constexpr uint8_t kWordType = 1;

// Strings by package and id, ops grown as the conditions grow them.
struct FakeListNeeds final : OptionListNeeds {
  Result<String> StringGet(HiiHandle hii, StringId id) override {
    const auto found = strings.find({hii, id});
    if (found == strings.end()) return EFI_NOT_FOUND;
    return found->second;
  }
  // Gives a new token even for text it already holds, so the size of the map shows whether a
  // caller reused its tokens.
  Result<StringId> StringAdd(HiiHandle hii, StringView text) override {
    strings[{hii, next}] = String(text);
    return next++;
  }
  Status StringUpdate(HiiHandle hii, StringId id, StringView text) override {
    if (!strings.count({hii, id})) return EFI_NOT_FOUND;
    strings[{hii, id}] = String(text);
    return EFI_SUCCESS;
  }
  HiiHandle EngineHandle() const override { return kEnginePackage; }
  bool CacheValueChanged() const override { return changed; }
  // Keeps the question op alone and drops the template and END behind it, so the caller must write
  // the options and a new END. For a 16-byte question and three options the buffer has 16 + 40 +
  // 84 = 140 bytes, zeroed.
  Result<MutableBytes> ControlOpsGrow(size_t count, Control& control) override {
    const size_t questionSize = control.op.bytes[1] & ~kScope;
    auto copy = std::make_shared<std::vector<uint8_t>>(questionSize + 40 + count * 28);
    std::copy_n(control.op.bytes.begin(), questionSize, copy->begin());
    // Must follow the copy above: it may release the old package, which the old bytes lie in. The
    // new op shares ownership of the buffer, so the view returned stays valid while the control
    // keeps it.
    control.op = {MutableBytes(*copy), control.op.packageOffset, copy};
    return MutableBytes(*copy);
  }

  std::map<std::pair<HiiHandle, StringId>, String> strings{{{kEnginePackage, Str::Disabled}, u"Disabled"},
                                                           {{kQuestionPackage, kPrompt}, u"Boot Option #%d"},
                                                           {{kQuestionPackage, kHelp}, u"Sets the order"}};
  // Starts above the question's own ids, 0x20 to 0x22, so added strings do not overwrite them.
  StringId next = 0x100;
  bool changed = false;
};

struct ListedOption {
  String text;
  uint8_t flags;
  uint16_t value;
  bool operator==(const ListedOption&) const = default;
};

class OptionListsTest : public testing::Test {
 protected:
  OptionListsTest() {
    HiiServicesFind(services_);
    for (auto [number, name] : {std::pair<uint16_t, StringView>{1, u"Disk"}, {2, u"Network"}}) {
      options_.bootOptions().push_back({.number = number, .attributes = load_option::kActive, .name = String(name)});
    }
    options_.driverOptions().push_back({.number = 7, .attributes = load_option::kActive, .name = u"Driver"});
  }

  // A one-of row question over a u16 of its variable, with its template option.
  Control Row() {
    ByteWriter ops;
    // The question op has 16 bytes, with the prompt at 2, the help at 4 and the variable offset at
    // 10; the tests read and patch these places by number.
    ops.U8(kOneOf).U8(kScope | 16).U16(kPrompt).U16(kHelp).U16(0x30).U16(1).U16(kRowOffset).U8(0).U8(0).U16(0);
    // The template option has 8 bytes and starts at 16, so its text id lies at 18.
    ops.U8(kOneOfOption).U8(8).U16(0).U8(0).U8(kWordType).U16(0);
    ops.U8(kEnd).U8(2);
    auto package = std::make_shared<std::vector<uint8_t>>(ops.Take());
    Control control;
    control.hii = kQuestionPackage;
    control.prompt = kPrompt;
    control.help = kHelp;
    // The op holds the package too, since its bytes only point into the vector and must outlive
    // this function.
    control.op = {Bytes(*package), 0, package};
    return control;
  }
  // The options after the question op, up to the END op that closes its scope.
  std::vector<ListedOption> Options(const Control& control) {
    std::vector<ListedOption> listed;
    ByteReader in(control.op.bytes);
    (void)in.Seek(control.op.bytes[1] & ~kScope);
    // Only an END op ends the loop, so the list under test must be closed by one.
    for (;;) {
      const uint8_t opcode = *in.U8();
      const uint8_t length = *in.U8();
      if (opcode == kEnd) break;
      EXPECT_EQ(opcode, kOneOfOption);
      const StringId text = *in.U16();
      const uint8_t flags = *in.U8();
      EXPECT_EQ(*in.U8(), kWordType);
      const uint16_t value = *in.U16();
      (void)in.Skip(length - 8);
      // Looks the text up in the control's current package, which for the language row is no
      // longer the question's.
      listed.push_back({*needs_.StringGet(control.hii, text), flags, value});
    }
    return listed;
  }
  StringId TextOf(const Control& control, size_t option) {
    // Counts on options of 8 bytes each: behind a 16-byte question, option 1 has its text id at 16
    // + 8 + 2 = 26.
    return *ReadAt<uint16_t>(control.op.bytes, (control.op.bytes[1] & ~kScope) + option * 8 + 2);
  }

  HostFirmware firmware_;
  HiiServices services_;
  // Stays null, so the language table has no package to take names from.
  HiiHandle engineHandle_ = nullptr;
  EngineStrings strings_{services_, engineHandle_};
  NoOptionNeeds optionNeeds_;
  BootOptions options_{optionNeeds_};
  FakeOrderNeeds orderNeeds_;
  OrderRows rows_{options_, orderNeeds_};
  LanguageTable languages_{strings_, engineHandle_};
  FakeListNeeds needs_;
  OrderOptionLists lists_{options_, rows_, orderNeeds_, languages_, needs_};
};

TEST_F(OptionListsTest, BootOrderRowsOfferEveryOptionThenDisabled) {
  Control row = Row();
  ASSERT_EQ(lists_.BootOrderOptionList(row, 1), EFI_SUCCESS);
  const uint16_t marker = options_.OrderDisabledMarker(OrderKind::Boot);
  // In the flags, 0x01 is the 16-bit value size and 0x10 marks the default. Row 1 defaults to the
  // second option, so Network has 0x11.
  EXPECT_EQ(Options(row),
            (std::vector<ListedOption>{{u"Disk", 0x01, 1}, {u"Network", 0x11, 2}, {u"Disabled", 0x01, marker}}));
  Control drivers = Row();
  ASSERT_EQ(lists_.DriverOrderOptionList(drivers, 0), EFI_SUCCESS);
  EXPECT_EQ(Options(drivers),
            (std::vector<ListedOption>{{u"Driver", 0x11, 7},
                                       {u"Disabled", 0x01, options_.OrderDisabledMarker(OrderKind::Driver)}}));
}

TEST_F(OptionListsTest, ARowOfTheOptionTemplatesTakesTheListOfItsOwnVariable) {
  constexpr StringId kSelectOne = 0x22;
  needs_.strings[{kQuestionPackage, kSelectOne}] = u"Select one";
  const auto rowOf = [&](VariableIndex variable) {
    Control row = Row();
    row.variable = variable;
    // A copy of the ops, so that the template's text can be changed before the row takes the new
    // buffer.
    auto ops = std::make_shared<std::vector<uint8_t>>(row.op.bytes.begin(), row.op.bytes.end());
    (void)WriteAt(MutableBytes(*ops), 16 + 2, kSelectOne);  // the template option's text
    row.op = {Bytes(*ops), 0, ops};
    return row;
  };
  const uint16_t bootMarker = options_.OrderDisabledMarker(OrderKind::Boot);
  const uint16_t driverMarker = options_.OrderDisabledMarker(OrderKind::Driver);
  const struct {
    OrderKind kind;
    VariableIndex variable;
    std::vector<ListedOption> listed;
  } cases[] = {
      {OrderKind::Boot,
       engine_variable::kBootOrder,
       {{u"Disk", 0x01, 1}, {u"Network", 0x11, 2}, {u"Disabled", 0x01, bootMarker}}},
      {OrderKind::Boot,
       engine_variable::kBootOptionDeleteList,
       {{u"Select one", 0x11, 0}, {u"Disk", 0x01, 1}, {u"Network", 0x01, 2}}},
      {OrderKind::Driver, engine_variable::kDriverOrder, {{u"Driver", 0x01, 7}, {u"Disabled", 0x11, driverMarker}}},
      {OrderKind::Driver, engine_variable::kDriverOptionDeleteList, {{u"Select one", 0x11, 0}, {u"Driver", 0x01, 7}}},
  };
  for (const auto& c : cases) {
    Control row = rowOf(c.variable);
    // Row 1 lies beyond the single driver, so there Disabled is the default; the delete lists
    // default to their first entry, with value 0.
    ASSERT_EQ(lists_.OptionRowList(c.kind, row, 1), EFI_SUCCESS) << c.variable;
    EXPECT_EQ(Options(row), c.listed) << c.variable;
  }

  // The count that the template's condition tests is no list of its own: the row keeps its template.
  for (const VariableIndex count : {VariableIndex{11}, VariableIndex{22}}) {
    Control row = rowOf(count);
    EXPECT_EQ(lists_.OptionRowList(count == 11 ? OrderKind::Boot : OrderKind::Driver, row, 0), EFI_UNSUPPORTED);
    // Flags of 0x00 are the template's own, which shows that the ops were not rewritten.
    EXPECT_EQ(Options(row), (std::vector<ListedOption>{{u"Select one", 0x00, 0}}));
  }
}

TEST_F(OptionListsTest, ANameKeepsItsTokenUntilTheCacheChanges) {
  Control first = Row();
  ASSERT_EQ(lists_.BootOrderOptionList(first, 0), EFI_SUCCESS);
  const size_t added = needs_.strings.size();
  Control again = Row();
  // Renamed without a cache change, so the text must be replaced under the token already given
  // out.
  options_.bootOptions()[1].name = u"PXE";
  ASSERT_EQ(lists_.BootOrderOptionList(again, 0), EFI_SUCCESS);
  // The same tokens, the renamed option's text replaced.
  EXPECT_EQ(needs_.strings.size(), added);
  EXPECT_EQ(TextOf(again, 1), TextOf(first, 1));
  EXPECT_EQ(Options(again)[1].text, u"PXE");

  // From here on the cache counts as changed, and even Disk, whose name is the same, must get a
  // new token.
  needs_.changed = true;
  Control changed = Row();
  ASSERT_EQ(lists_.BootOrderOptionList(changed, 0), EFI_SUCCESS);
  EXPECT_NE(TextOf(changed, 0), TextOf(first, 0));
  EXPECT_EQ(Options(changed)[0].text, u"Disk");
}

TEST_F(OptionListsTest, LegacyRowsOfferTheSelectedGroupsDevicesAtItsPlace) {
  // The reference, and the selection pointer taken from it below, hold only while no further
  // option is added to the vector.
  BootOption& legacy = options_.bootOptions().emplace_back(
      BootOption{.number = 3, .attributes = load_option::kActive, .name = u"Hard Drive"});
  legacy.devicePath = LegacyPath();
  legacy.legacyOffset = 12;
  legacy.deviceCount = 2;
  orderNeeds_.devices = {{3, {4, 5}}};
  Control row = Row();
  EXPECT_EQ(lists_.LegacyGroupOrderOptionList(row, 0), EFI_NOT_FOUND);  // no group selected
  orderNeeds_.selected = &legacy;
  ASSERT_EQ(lists_.LegacyGroupOrderOptionList(row, 1), EFI_SUCCESS);
  // The values are BBS indices, not option numbers, and row 1 makes the second device the default.
  EXPECT_EQ(Options(row),
            (std::vector<ListedOption>{{u"BBS device 4", 0x01, 4},
                                       {u"BBS device 5", 0x11, 5},
                                       {u"Disabled", 0x01, options_.OrderDisabledMarker(OrderKind::Boot)}}));
  // The row is moved to its group's place in the variable: its own 4, the group's offset 12 and
  // the group's 6-byte header give 22.
  EXPECT_EQ(*ReadAt<uint16_t>(row.op.bytes, 10), kRowOffset + 12 + 6);
}

TEST_F(OptionListsTest, TheLanguageRowMovesIntoTheEnginesPackage) {
  ASSERT_EQ(Variable(u"PlatformLangCodes", kGlobalVariableGuid)
                .Write(kVariableNvBootRuntime, BytesOfElements(std::string_view("en-US;fr-FR"))),
            EFI_SUCCESS);
  languages_.LanguageTableBuild();
  // Set by hand after the build; en-US is left as built and is listed by its code.
  languages_.Languages()[1].name = u"Français";
  Control row = Row();
  ASSERT_EQ(lists_.LanguageOptionList(row), EFI_SUCCESS);
  // A string id means something only within its package, so prompt and help have to be added to
  // the engine's package as well.
  EXPECT_EQ(row.hii, kEnginePackage);
  EXPECT_EQ(Options(row), (std::vector<ListedOption>{{u"en-US", 0x01, 0}, {u"Français", 0x01, 1}}));
  EXPECT_EQ(*needs_.StringGet(kEnginePackage, row.prompt), u"Boot Option #%d");
  // The id inside the op must change along with the control's own copy.
  EXPECT_EQ(*ReadAt<uint16_t>(row.op.bytes, 2), row.prompt);
  EXPECT_EQ(*needs_.StringGet(kEnginePackage, row.help), u"Sets the order");
  // The table keeps the tokens it was given.
  EXPECT_EQ(languages_.Languages()[1].token, TextOf(row, 1));
}

TEST_F(OptionListsTest, AQuestionWithoutItsTemplateOptionKeepsItsOps) {
  Control row = Row();
  // Keeps the 16 bytes of the question and leaves out the template option, with END directly
  // behind.
  auto bare = std::make_shared<std::vector<uint8_t>>(row.op.bytes.begin(), row.op.bytes.begin() + 16);
  bare->insert(bare->end(), {kEnd, 2});
  row.op = {Bytes(*bare), 0, bare};
  EXPECT_EQ(lists_.BootOrderOptionList(row, 0), EFI_NOT_FOUND);
  // Comparing the owner shows that the buffer was not even regrown, as ControlOpsGrow would have
  // put a new one in its place.
  EXPECT_EQ(row.op.package, bare);
}

}  // namespace
