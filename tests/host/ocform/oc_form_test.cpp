// The overclocking form driver over the board's processor services: which processors it serves, what it stores at
// start, what each build passes to the configuration service, and how its Config Access keeps the stored settings.
#include "builds/oc_form.h"

#include <gtest/gtest.h>

#include "board/processor/board_processor.h"
#include "ocform/apply.h"
#include "ocform/form_set.h"
#include "ocform/oc_form_driver.h"
#include "ocform/processor.h"
#include "ocform/txr_setup.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_firmware.h"
#include "uefi/form_browser2.h"
#include "uefi/format.h"
#include "uefi/hii_database.h"
#include "uefi/host/fake_machine.h"

namespace ocform {
namespace {

using board::BoardProcessor;
using board::ProcessorProfile;

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
// CPUID 0x80000001 EAX for family 17h (base family F, extended family 8) and a model.
constexpr uint32_t Family17(uint32_t model) { return 0x0080'0F00 | (model >> 4) << 16 | (model & 0xF) << 4; }
// The model's high digit goes to bits 16 to 19 and its low digit to bits 4 to 7: 0x71 gives
// 0x00870F10, and 0x18 gives 0x00810F80.
constexpr uint32_t kModel71 = Family17(0x71);  // extended model 7: the Eco-mode processor
constexpr uint32_t kModel18 = Family17(0x18);  // extended model 1, base model 8: with graphics
// The value 0x60 in the field that starts at bit 25, which makes the whole register 0xC0000000.
constexpr uint32_t kFusedParts = 0x60u << 25;

// What the form set allows at each field.
const ValueRules& Rules() {
  // Built on the first call and then shared by the tests, so the form set is not built again for
  // each of them.
  static const ValueRules rules = OcFormPackageList()->rules;
  return rules;
}

// A field of the packed record as a plain number, which the checks can take by reference.
template <typename T>
int64_t Value(T field) {
  // The wide type also makes a failed check print a byte as a number and not as a character.
  return static_cast<int64_t>(field);
}

// Gives each test its own firmware, with the hardware protocol already installed but no processor
// started. A test calls Processor() first, then prepares the variable or starts the driver, and
// inspects the result through Stored() and Access().
class OcFormTest : public testing::Test {
 protected:
  OcFormTest() {
    auto installed = InstalledProtocol::Install(hardware_.protocol());
    EXPECT_TRUE(installed);
    hardwareInstalled_ = *std::move(installed);
  }
  ~OcFormTest() override {
    // The processor goes first, while the machine and the seam are still those it was started on.
    // Both are shared state outside the fixture and would otherwise carry over into the next test.
    processor_.reset();
    HostMachine().Clear();
    HardwareSeamReset();
  }

  // Replaces the current processor, so one test can go through several. The CPUID answer is set
  // before the start, and the old service is released before the seam is reset. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void Processor(uint32_t eax, const ProcessorProfile& profile = {}) {
    HostMachine().cpuid[{kExtendedSignatureLeaf, 0}] = {eax, 0, 0, 0};
    processor_.reset();
    HardwareSeamReset();
    auto started = BoardProcessor::Start(hardware_, profile);
    ASSERT_TRUE(started);
    processor_ = *std::move(started);
  }

  // Returns null while the variable does not exist.
  const HostVariable* Stored() { return firmware_.variables().Find(kTxrSetupName, kTxrSetupGuid); }
  // Dereferences the variable, so it must exist; tests that are unsure check Stored() first.
  TxrSetup StoredSetup() { return TxrSetupFrom(Stored()->data); }
  // Puts the record into the variable store directly, without going through the driver, so the
  // driver's own buffer does not see the change.
  void Store(const TxrSetup& setup) {
    firmware_.variables().Seed(kTxrSetupName, kTxrSetupGuid, kTxrSetupAttributes, BytesOf(setup));
  }
  HiiConfigAccessProtocol* Access() { return LocateProtocol<HiiConfigAccessProtocol>(); }

  // The varstore's header as the routing protocol names it for the driver.
  String Header() {
    // The GUID is written as its bytes in memory order, two hex digits each, and the name as four
    // digits per unit, so a name "A" would read 0041.
    String text = u"GUID=";
    for (const uint8_t byte : BytesOf(kTxrSetupGuid)) text += StrFormat(u"%02x", byte);
    text += u"&NAME=";
    for (const char16_t unit : StringView(kTxrSetupName)) text += StrFormat(u"%04x", unit);
    return text + u"&PATH=0104140031c69ae3ed485e44904255b34f4058437fff0400";
  }

  // Members are destroyed in reverse order: the installed protocol is withdrawn before the
  // hardware object behind it goes, and the firmware outlives them all.
  HostFirmware firmware_;
  HardwareAnswers hardware_;
  InstalledProtocol hardwareInstalled_;
  std::unique_ptr<BoardProcessor> processor_;
};

TEST_F(OcFormTest, ProcessorKinds) {
  // The flag and the support are checked apart, because a processor can be recognised and still be
  // refused. An unknown capability word does not block extended model 7, while the word 0x12 does.
  const struct {
    const char* what;
    uint32_t eax;
    ProcessorProfile profile;
    uint32_t flag;
    bool supported;
  } cases[] = {
      {"extended model 7", kModel71, {}, kProcessorModel7x, true},
      {"extended model 7 without a capability word",
       kModel71,
       {.capabilities = kCapabilitiesUnknown},
       kProcessorModel7x,
       true},
      {"extended model 7 that cannot overclock", kModel71, {.capabilities = 0x12}, kProcessorModel7x, false},
      {"extended model 3", Family17(0x31), {}, kProcessorModel3x, true},
      {"extended model 6", Family17(0x60), {}, kProcessorModel6x, true},
      {"graphics, fused, feature register set",
       kModel18,
       {.fuseRegister = kFusedParts, .featureRegister = 1u << 15},
       kProcessorModel18FusedMsr,
       false},
      {"graphics, fused", kModel18, {.fuseRegister = kFusedParts}, kProcessorModel18Fused, true},
      {"graphics, other fuse", kModel18, {}, kProcessorModel18Other, true},
      {"graphics without the second capability", kModel18, {.capabilities = 0x11}, kProcessorModel18Other, false},
      {"extended model 1, base model 1", Family17(0x11), {.fuseRegister = kFusedParts}, kProcessorModel11Fused, false},
      {"extended model 0, package 2", Family17(0x01), {}, kProcessorModel01Package2, false},
      {"extended model 0, package 7", Family17(0x08), {.packageType = 7}, kProcessorModel08Package7, false},
      {"family 15h, extended model 6", 0x0060'0F00 | 6u << 16, {}, kProcessorFamily15Model6, false},
      {"another family", 0x00A0'0F00, {}, kProcessorNone, false},
  };
  for (const auto& kind : cases) {
    SCOPED_TRACE(kind.what);
    // The profile supplies what CPUID does not tell: capability word, fuses, feature register and
    // package type. The same signature, kModel18, ends in three different flags through it.
    Processor(kind.eax, kind.profile);
    const ProcessorIdentity identity = TxrDetectProcessor();
    EXPECT_EQ(identity.flag, kind.flag);
    EXPECT_EQ(ProcessorSupported(identity), kind.supported);
  }
}

TEST_F(OcFormTest, AnUnsupportedProcessorLeavesNothing) {
  Processor(Family17(0x01));
  // The processor is checked before anything is written or installed, so a refusal leaves neither
  // a variable nor a protocol.
  EXPECT_EQ(TxrFormDriverInit(kOcFormProfile), EFI_UNSUPPORTED);
  EXPECT_EQ(Stored(), nullptr);
  EXPECT_EQ(Access(), nullptr);
}

TEST_F(OcFormTest, AStartThatFailsLaterKeepsTheVariableAndInstallsNothing) {
  Processor(kModel71);
  // Without the HII database the start fails only after the settings have been stored. This fixes
  // the order of the two steps: the variable first, the forms and Config Access afterwards.
  HostHii::Of(firmware_).Withdraw(HiiDatabaseProtocol::kGuid);
  EXPECT_EQ(TxrFormDriverInit(kOcFormProfile), EFI_NOT_FOUND);
  EXPECT_NE(Stored(), nullptr);
  EXPECT_EQ(Access(), nullptr);
}

TEST_F(OcFormTest, TheFirstStartStoresTheDefaultsOfThisProcessor) {
  Processor(kModel71);
  ASSERT_EQ(TxrFormDriverInit(kOcFormBProfile), EFI_SUCCESS);
  // Asserted because the checks below dereference the variable.
  ASSERT_NE(Stored(), nullptr);
  EXPECT_EQ(Stored()->data.size(), kTxrSetupSize);
  EXPECT_EQ(Stored()->attributes, kTxrSetupAttributes);
  const TxrSetup setup = StoredSetup();
  EXPECT_EQ(Value(setup.processorFlag), kProcessorModel7x);
  EXPECT_EQ(Value(setup.layoutLength), kTxrLayoutLength);
  EXPECT_EQ(Value(setup.memOverclock), kAuto);
  EXPECT_EQ(Value(setup.trfc), 312);
  EXPECT_EQ(Value(setup.smtControl), 1);
  EXPECT_EQ(Value(setup.vddgIod), 700u);
  EXPECT_EQ(Value(setup.vddioCurrent), 1200u);  // from the board's PCD values
  // The board allows 65 W: the menu shows the Eco mode with its 65 W option.
  EXPECT_EQ(Value(setup.visibility[kVisibleEcoMode]), 1);
  EXPECT_EQ(Value(setup.eco45Available), 0);
  EXPECT_EQ(Value(setup.eco65Available), 1);
  EXPECT_EQ(Value(setup.ecoWord), 2u);
  EXPECT_EQ(Value(setup.separateVddg), 1);
  EXPECT_EQ(Value(setup.ln2Visible), 1);
  EXPECT_EQ(Value(setup.visibility[kVisibleCpuOverclocking]), 0);  // disabled in the table
  EXPECT_EQ(Value(setup.visibility[kVisibleCcdControlBlr]), 1);    // two CCDs
  EXPECT_EQ(Value(setup.eightCoresPerCcd), 1);
  EXPECT_EQ(Value(setup.visibility[19]), 0);  // a processor bit that no kind has
  EXPECT_NE(Access(), nullptr);
}

TEST_F(OcFormTest, EcoModesFollowTheBoardsLimits) {
  const struct {
    uint32_t tdp;
    uint8_t visible, eco45, eco65;
  } cases[] = {{105, 1, 0, 1}, {65, 1, 1, 0}, {45, 0, 0, 0}};
  // The limit decides the choice offered: 105 W offers only the 65 W mode, 65 W only the 45 W
  // mode, and at 45 W the whole menu is hidden.
  for (const auto& eco : cases) {
    SCOPED_TRACE(eco.tdp);
    Processor(kModel71, {.thermalDesignPower = eco.tdp});
    // Setting a variable with size 0 deletes it, so each pass starts without stored settings and
    // takes the defaults for its own limit.
    firmware_.variables().Set(kTxrSetupName, &kTxrSetupGuid, 0, 0, nullptr);
    // Only the preparation of the variable is run. It installs no protocol, so it can be repeated
    // within the loop.
    ASSERT_EQ(TxrSetupPrepare(kOcFormBProfile.tokens), EFI_SUCCESS);
    const TxrSetup setup = StoredSetup();
    EXPECT_EQ(Value(setup.visibility[kVisibleEcoMode]), eco.visible);
    EXPECT_EQ(Value(setup.eco45Available), eco.eco45);
    EXPECT_EQ(Value(setup.eco65Available), eco.eco65);
  }
}

TEST_F(OcFormTest, AnOlderLayoutTakesTheFieldsItLacksFromTheDefaults) {
  Processor(kModel71);
  TxrSetup old{};
  std::fill(std::begin(old.reserved0), std::end(old.reserved0), 0x5A);
  // This field is at offset 0x4d, which is 77 and thus inside the old length of 300, so its value
  // has to survive.
  old.memClockSpeed = 40;
  old.ln2Mode = 1;  // past the old length: replaced by the default
  // The record is stored at full size, and this field alone tells how much of it the older layout
  // filled.
  old.layoutLength = 300;
  Store(old);
  ASSERT_EQ(TxrSetupPrepare(kOcFormProfile.tokens), EFI_SUCCESS);
  const TxrSetup setup = StoredSetup();
  EXPECT_EQ(Value(setup.memClockSpeed), 40);
  EXPECT_EQ(Value(setup.reserved0[0]), 0x5A);
  EXPECT_EQ(Value(setup.ln2Mode), kAutoOneOf);
  // The stored record held 0 here, so 700 can only have come from the defaults.
  EXPECT_EQ(Value(setup.vddgIod), 700u);
  EXPECT_EQ(Value(setup.layoutLength), kTxrLayoutLength);
}

TEST_F(OcFormTest, StoredSizes) {
  Processor(kModel71);
  // A longer, later layout keeps its tail; a shorter one grows to this layout.
  std::vector<uint8_t> longer(500, 0xC3);
  // 500 bytes exceed the 433 of this layout. The bytes behind it must stay, while the processor's
  // flag inside it is still brought up to date.
  firmware_.variables().Seed(kTxrSetupName, kTxrSetupGuid, kTxrSetupAttributes, longer);
  ASSERT_EQ(TxrSetupPrepare(kOcFormProfile.tokens), EFI_SUCCESS);
  // Asserted because the next line indexes the last byte.
  ASSERT_EQ(Stored()->data.size(), 500u);
  EXPECT_EQ(Stored()->data[499], 0xC3);
  EXPECT_EQ(Value(StoredSetup().processorFlag), kProcessorModel7x);

  // The 40 bytes are all zero, so a field that merely grew with zeros would read 0 and not Auto.
  firmware_.variables().Seed(kTxrSetupName, kTxrSetupGuid, kTxrSetupAttributes, std::vector<uint8_t>(40, 0));
  ASSERT_EQ(TxrSetupPrepare(kOcFormProfile.tokens), EFI_SUCCESS);
  EXPECT_EQ(Stored()->data.size(), kTxrSetupSize);
  // The variable ended before the layout length, which read as 0: everything after byte 40 comes from the defaults.
  EXPECT_EQ(Value(StoredSetup().memOverclock), kAuto);
}

TEST_F(OcFormTest, AReadErrorKeepsTheUsersSettings) {
  Processor(kModel71);
  TxrSetup saved{};
  TxrSetupDefaults(saved);
  saved.memClockSpeed = 72;
  Store(saved);
  // A failing read is not the same as a missing variable. Treating it as a first start would write
  // the defaults over the saved clock of 72, so the start has to return the error instead.
  firmware_.faults().FailAll("GetVariable", EFI_DEVICE_ERROR, kTxrSetupName);
  EXPECT_EQ(TxrFormDriverInit(kOcFormProfile), EFI_DEVICE_ERROR);
  firmware_.faults().Clear();
  EXPECT_EQ(Value(StoredSetup().memClockSpeed), 72);
}

// What each build passes for one set of choices: memory clock, two timings and the SoC voltage.
TEST_F(OcFormTest, EachBuildPassesTheChosenSettingsInOrder) {
  Processor(kModel71);
  TxrSetup setup{};
  TxrSetupDefaults(setup);
  // Opens the memory group: with this at Auto, the clock and the timings below would not be
  // passed.
  setup.memOverclock = 1;
  setup.memClockSpeed = 72;
  setup.tcl = 0x10;
  // A timing with its own control needs the control at 1 before its value is passed, so the pair
  // appears as two calls, parameters 34 and 35.
  setup.trcControl = 1;
  setup.trc = 0x40;
  // The SoC voltage is passed as an id that counts steps of 6.25 mV down from 1550 mV: (1550 -
  // 1100) / 6.25 = 72, which the log shows in hex as 48.
  setup.socVoltage = 1100;
  setup.separateVddg = 1;

  ASSERT_EQ(TxrApplySettings(setup, ConfigRevision::Numbered, Rules()), EFI_SUCCESS);
  // The log prints values in hex: the clock 72 appears as 48, the tcl of 16 as 10.
  EXPECT_EQ(processor_->configCalls(), (std::vector<std::string>{
                                           "parameter 22 size 1 value 1",
                                           "parameter 12 size 1 value 48",
                                           "parameter 13 size 1 value 10",
                                           "parameter 34 size 1 value 1",
                                           "parameter 35 size 1 value 40",
                                           "parameter 27 size 1 value 48",  // VID 72
                                           "parameter 28 size 1 value 0",   // always, even when 0
                                           "commit",
                                       }));
  // The log accumulates, so it is emptied before the second revision runs.
  processor_->ConfigCallsClear();
  ASSERT_EQ(TxrApplySettings(setup, ConfigRevision::Typed, Rules()), EFI_SUCCESS);
  // The same settings in the same order, now between begin and end, within a group and under
  // 32-bit ids. The one value that is passed even when 0 becomes a switch.
  EXPECT_EQ(processor_->configCalls(), (std::vector<std::string>{
                                           "begin",
                                           "group 2",
                                           "set8 2 593292be 1",
                                           "set8 2 e0604ce9 48",
                                           "set8 2 b2d12c4e 10",
                                           "set8 2 bbc7849a 1",
                                           "set8 2 5b082a2b 40",
                                           "set8 2 4cad640c 48",
                                           "switch 2 8a109d3f 0",
                                           "commit",
                                           "end",
                                       }));
}

TEST_F(OcFormTest, WhatIsNotPassed) {
  Processor(kModel71);
  TxrSetup setup{};
  TxrSetupDefaults(setup);
  setup.memClockSpeed = 72;  // memory overclocking at Auto: the whole group stays out
  setup.cmd2T = 1;
  // 1600 mV would be 8 steps below id 0. Cut to a byte, -8 would become 248, a far lower voltage.
  setup.socVoltage = 1600;  // above the top: it would wrap to another voltage
  setup.vddgControl = 1;
  // Cut to 16 bits this would look like a plausible 900, so it must be dropped and not shortened.
  setup.vddgCcd = 0x1'0000 + 900;  // beyond 16 bits
  setup.vddgIod = 900;
  setup.separateVddg = 1;
  setup.ln2Mode = 1;
  ASSERT_EQ(TxrApplySettings(setup, ConfigRevision::Typed, Rules()), EFI_SUCCESS);
  // What remains is cmd2T, which does not belong to the memory group, the switch that is always
  // passed, the IOD voltage 900 as hex 384, and the LN2 mode. One refused value does not hold back
  // the others.
  EXPECT_EQ(processor_->configCalls(), (std::vector<std::string>{
                                           "begin",
                                           "group 2",
                                           "set8 2 0677966c 1",
                                           "switch 2 8a109d3f 0",
                                           "set16 2 93ca7ea3 384",
                                           "switch 2 0000ff02 1",
                                           "commit",
                                           "end",
                                       }));
  // Values that no option or range of the form allows, as an operating system may have written them.
  processor_->ConfigCallsClear();
  // The group is open now, so each value has to be refused on its own account.
  setup.memOverclock = 1;
  setup.memClockSpeed = 5;  // between two codes
  setup.tcl = 7;            // below the first clock count
  setup.procOdt = 4;        // not a termination of the list
  setup.trcControl = 1;
  setup.trc = 200;  // past the range
  setup.cmd2T = 2;
  setup.ln2Mode = kAutoOneOf;
  setup.vddgControl = 0;
  ASSERT_EQ(TxrApplySettings(setup, ConfigRevision::Numbered, Rules()), EFI_SUCCESS);
  // The controls 22 and 34 are valid and still go out, although the clock and the trc value behind
  // them are dropped. The SoC voltage is still 1600 from above and stays out as well.
  EXPECT_EQ(processor_->configCalls(), (std::vector<std::string>{
                                           "parameter 22 size 1 value 1",
                                           "parameter 34 size 1 value 1",
                                           "parameter 28 size 1 value 0",
                                           "commit",
                                       }));
  // Id 0 is a real result, the one for 1550 mV, so a voltage that has no id is told apart by an
  // empty result and not by 0.
  EXPECT_EQ(SocVoltageId(1550), 0);
  EXPECT_EQ(SocVoltageId(1100), 72);
  EXPECT_FALSE(SocVoltageId(0));
}

TEST_F(OcFormTest, ExtractHandsOutTheWholeStore) {
  Processor(kModel71);
  ASSERT_EQ(TxrFormDriverInit(kOcFormProfile), EFI_SUCCESS);
  HiiConfigAccessProtocol* access = Access();
  const char16_t* progress = u"unset";
  char16_t* results = nullptr;
  // A null request asks for the whole store. Progress starts as a marker text, so the null found
  // afterwards shows that the driver has set it.
  ASSERT_EQ(access->ExtractConfig(access, nullptr, &progress, &results), EFI_SUCCESS);
  // The result is allocated for the caller, who has to free it; the owner does so at the end of
  // the test.
  const PoolPtr<char16_t> owned(results);
  EXPECT_EQ(progress, nullptr);
  const StringView text(results);
  EXPECT_EQ(text.substr(0, Header().size()), Header());
  // The width 1b1 is 433 bytes. Each is written as two hex digits and the value ends the text, so
  // what follows the block has twice the record's size.
  constexpr StringView kBlock = u"&OFFSET=0&WIDTH=00000000000001b1&VALUE=";
  const size_t value = text.find(kBlock);
  ASSERT_NE(value, StringView::npos);
  EXPECT_EQ(text.size() - value - kBlock.size(), 2 * kTxrSetupSize);

  const String other = u"GUID=00000000000000000000000000000000&NAME=0041&PATH=7fff0400";
  // A request that names another store is turned away, which lets a caller go on to ask another
  // driver.
  EXPECT_EQ(access->ExtractConfig(access, other.c_str(), &progress, &results), EFI_NOT_FOUND);
  EXPECT_EQ(access->ExtractConfig(access, nullptr, nullptr, &results), EFI_INVALID_PARAMETER);
}

TEST_F(OcFormTest, APartialConfigurationKeepsTheRestOfTheStoredSettings) {
  Processor(kModel71);
  ASSERT_EQ(TxrFormDriverInit(kOcFormBProfile), EFI_SUCCESS);
  TxrSetup saved = StoredSetup();
  // Changed in the variable only, after the driver has started, so the save below must read the
  // variable again to keep it.
  saved.cmd2T = 1;
  Store(saved);
  HiiConfigAccessProtocol* access = Access();
  // The browser's callback left something else in the driver's buffer before this save.
  const String configuration = Header() + u"&OFFSET=4d&WIDTH=1&VALUE=48";
  const char16_t* progress = nullptr;
  // Drops what the start has passed, so that the check at the end sees only the calls of this
  // save.
  processor_->ConfigCallsClear();
  // The text covers one byte, 0x48 at offset 0x4d. The save lays it over the stored record, writes
  // the result and then applies it.
  EXPECT_EQ(access->RouteConfig(access, configuration.c_str(), &progress), EFI_SUCCESS);
  const TxrSetup setup = StoredSetup();
  EXPECT_EQ(Value(setup.memClockSpeed), 0x48);
  EXPECT_EQ(Value(setup.cmd2T), 1);
  EXPECT_EQ(Value(setup.processorFlag), kProcessorModel7x);
  // This call carries cmd2T, which was not part of the text: the settings applied are the merged
  // ones.
  EXPECT_NE(std::find(processor_->configCalls().begin(), processor_->configCalls().end(), "set8 2 0677966c 1"),
            processor_->configCalls().end());
}

TEST_F(OcFormTest, ASaveKeepsTheCapabilityBytes) {
  Processor(kModel71);
  ASSERT_EQ(TxrFormDriverInit(kOcFormBProfile), EFI_SUCCESS);
  HiiConfigAccessProtocol* access = Access();
  // Defaults loaded by the browser cleared the hidden questions, and the whole store comes back with them.
  String configuration = Header() + u"&OFFSET=e1&WIDTH=6d&VALUE=";
  // Two digits per byte. The width 6d is 109 and must equal the entry count used here, or text and
  // width disagree.
  configuration.append(2 * kVisibilityRunEntries, u'0');
  // A real setting in the same text, cmd2T at offset 7a, shows that the save is carried out and
  // only the capability bytes are kept from it.
  configuration += u"&OFFSET=7a&WIDTH=1&VALUE=01";
  const char16_t* progress = nullptr;
  ASSERT_EQ(access->RouteConfig(access, configuration.c_str(), &progress), EFI_SUCCESS);
  const TxrSetup setup = StoredSetup();
  EXPECT_EQ(Value(setup.cmd2T), 1);
  EXPECT_EQ(Value(setup.visibility[kVisibleEcoMode]), 1);
  EXPECT_EQ(Value(setup.visibility[kVisibleSgoForm]), 1);
}

// The browser's copy of the store, as a form browser keeps it while the user edits.
class FakeBrowser {
 public:
  // The installed instance points back to this object, so a browser must stay at its address while
  // installed. The header is given without a trailing "&".
  explicit FakeBrowser(String header) : header_(std::move(header)) {
    instance_ = {{.SendForm = nullptr, .BrowserCallback = Callback}, this};
    auto installed = InstalledProtocol::Install(FormBrowser2Protocol::kGuid, &instance_);
    EXPECT_TRUE(installed);
    installed_ = *std::move(installed);
  }
  // Tests write their edits here and read here what the driver's callback has changed.
  TxrSetup copy{};

 private:
  // Adds the owner behind the protocol's members, so that the static callback can get from the
  // protocol pointer to its browser.
  struct Instance : FormBrowser2Protocol {
    FakeBrowser* owner;
  };
  // Works in both directions: with retrieve set it turns the copy into configuration text,
  // otherwise it lays the given text over the copy. The conversion is left to the routing
  // protocol.
  static Status EFIAPI Callback(const FormBrowser2Protocol* self, size_t* size, char16_t* data, Boolean retrieve,
                                const Guid*, const char16_t*) {
    FakeBrowser& browser = *static_cast<const Instance*>(self)->owner;
    HiiConfigRoutingProtocol* routing = LocateProtocol<HiiConfigRoutingProtocol>();
    const char16_t* progress = nullptr;
    if (retrieve) {
      const String request = browser.header_ + u"&OFFSET=0&WIDTH=1b1";
      char16_t* config = nullptr;
      TRY(routing->BlockToConfig(routing, request.c_str(), reinterpret_cast<const uint8_t*>(&browser.copy),
                                 sizeof(TxrSetup), &config, &progress));
      const PoolPtr<char16_t> owned(config);
      // The driver receives the text without the header. The extra 1 skips the "&" between the
      // two.
      const StringView body = StringView(config).substr(browser.header_.size() + 1);
      const size_t bytes = (body.size() + 1) * sizeof(char16_t);
      // A buffer that is missing or too small gets the needed size in bytes, terminator included,
      // so the caller can allocate and call again.
      if (*size < bytes || !data) {
        *size = bytes;
        return EFI_BUFFER_TOO_SMALL;
      }
      std::copy(body.begin(), body.end(), data);
      data[body.size()] = 0;
      return EFI_SUCCESS;
    }
    // The text comes back without a header as well, and the routing protocol needs one, so it is
    // put in front again.
    const String response = browser.header_ + u"&" + data;
    size_t blockSize = sizeof(TxrSetup);
    return routing->ConfigToBlock(routing, response.c_str(), reinterpret_cast<uint8_t*>(&browser.copy), &blockSize,
                                  &progress);
  }

  // The installation is the last member and is therefore withdrawn first, before the instance it
  // refers to is destroyed.
  String header_;
  Instance instance_{};
  InstalledProtocol installed_;
};

TEST_F(OcFormTest, ChoosingAnEcoModeSetsTheLimitsBeforeASave) {
  Processor(kModel71);
  ASSERT_EQ(TxrFormDriverInit(kOcFormBProfile), EFI_SUCCESS);
  FakeBrowser browser(Header());
  // Starts from the stored settings, as a browser does when it opens the form.
  browser.copy = StoredSetup();
  HiiConfigAccessProtocol* access = Access();
  IfrTypeValue value{};
  BrowserActionRequest request{};
  const struct {
    EcoMode mode;
    uint8_t sgo;
    uint32_t ppt, tdc, edc, word;
  } cases[] = {
      {EcoMode::Watts45, 2, 60, 45, 65, 0x0100'0002},
      {EcoMode::Watts65, 2, 87, 60, 90, 0x0200'0002},
      {EcoMode::Disabled, kAutoOneOf, 0, 0, 0, 0x0000'0002},
  };
  for (const auto& eco : cases) {
    SCOPED_TRACE(static_cast<int>(eco.mode));
    // The choice is put into the copy and passed as the value, so both agree when the callback
    // runs.
    browser.copy.ecoMode = static_cast<uint8_t>(eco.mode);
    value.u8 = browser.copy.ecoMode;
    ASSERT_EQ(access->Callback(access, BrowserAction::Changed, 2004, IfrType::Num8, &value, &request), EFI_SUCCESS);
    EXPECT_EQ(Value(browser.copy.surgelineOverdrive), eco.sgo);
    EXPECT_EQ(Value(browser.copy.sgoLimits), eco.sgo);
    EXPECT_EQ(Value(browser.copy.pptLimit), eco.ppt);
    EXPECT_EQ(Value(browser.copy.tdcLimit), eco.tdc);
    EXPECT_EQ(Value(browser.copy.edcLimit), eco.edc);
    // The low part keeps its 2 and the mode goes into the top byte: 45 W gives 0x01000002, 65 W
    // gives 0x02000002, and Disabled leaves the 2 alone.
    EXPECT_EQ(Value(browser.copy.ecoWord), eco.word);
  }
  // Nothing was saved.
  EXPECT_EQ(Value(StoredSetup().pptLimit), 0);

  // The browser's standard defaults are the driver's, capability bytes included.
  browser.copy = {};
  // The copy was emptied just before, so the Auto and the visible Eco mode found below must come
  // from this callback.
  ASSERT_EQ(access->Callback(access, BrowserAction::DefaultStandard, 2004, IfrType::Num8, &value, &request),
            EFI_SUCCESS);
  EXPECT_EQ(Value(browser.copy.vttFactor), 0);
  EXPECT_EQ(Value(browser.copy.memOverclock), kAuto);
  EXPECT_EQ(Value(browser.copy.visibility[kVisibleEcoMode]), 1);
  // A change without a value is refused, as there is no choice to act on.
  EXPECT_EQ(access->Callback(access, BrowserAction::Changed, 2004, IfrType::Num8, nullptr, &request),
            EFI_INVALID_PARAMETER);
}

TEST_F(OcFormTest, AFailedApplyIsReportedAfterTheStore) {
  Processor(kModel71);
  ASSERT_EQ(TxrFormDriverInit(kOcFormProfile), EFI_SUCCESS);
  // The driver stays installed and looks for the service only when it applies, so the save itself
  // can still run.
  processor_.reset();  // the configuration service is gone
  HiiConfigAccessProtocol* access = Access();
  const String configuration = Header() + u"&OFFSET=7a&WIDTH=1&VALUE=01";
  const char16_t* progress = nullptr;
  // The error comes from applying, which follows the write. The stored setting is not rolled back,
  // so the caller sees a failure although cmd2T has been saved.
  EXPECT_EQ(access->RouteConfig(access, configuration.c_str(), &progress), EFI_NOT_FOUND);
  EXPECT_EQ(Value(StoredSetup().cmd2T), 1);
}

}  // namespace
}  // namespace ocform
