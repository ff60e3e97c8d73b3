// The board driver's Config Access: the Setup variable and the live readings as configuration strings, and the
// stores that a new machine is given.
#include "board/forms/board_forms.h"

#include <gtest/gtest.h>

#include "board/forms/board_strings.h"
#include "protocols/board_stores.h"
#include "tests/host/board/monitor/sensors_rig.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_firmware.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace {

using board_forms::BoardForms;

// Each test starts with the driver already running over a Setup variable whose contents the
// constructor chose. The constructor's checks can't stop a test, so every test asserts forms_
// before it uses the driver.
class BoardFormsTest : public testing::Test {
 protected:
  BoardFormsTest() {
    std::array<uint8_t, kPlatformSetupSize> setup{};
    // The rest of the store is zero, so the 01 that the first test reads back can only come from
    // this byte.
    setup[board_setup::kFastBoot] = 1;
    EXPECT_EQ(kPlatformSetupVariable.Write(kVariableNvBootRuntime, setup), EFI_SUCCESS);
    // The driver starts after the variable is written, so it finds an existing Setup store and not
    // an absent one.
    auto forms = BoardForms::Start(FileBytes(BOARD_FORM_STRINGS), *sensors_);
    EXPECT_TRUE(forms);
    if (forms) forms_ = *std::move(forms);
  }

  HiiConfigAccessProtocol* Access() {
    // The first handle whose interface can be opened wins. That is the board's driver as long as
    // nothing else in the host firmware installs Config Access ahead of it.
    for (Handle handle : HandlesWith(HiiConfigAccessProtocol::kGuid))
      if (auto* access = ProtocolOn<HiiConfigAccessProtocol>(handle)) return access;
    return nullptr;
  }

  // "GUID=...&NAME=...&PATH=00" for a store of the board's.
  static String Header(const Guid& guid, std::string_view name) {
    String text = u"GUID=";
    // The GUID goes out byte by byte as it lies in memory, so its first three fields appear with
    // their low byte first: a GUID that begins 12345678 gives 78563412.
    for (const uint8_t byte : BytesOf(guid)) text += StrFormat(u"%02x", uint32_t{byte});
    text += u"&NAME=";
    // Each character becomes a four-digit UTF-16 code: 'S' is 0x53 and gives 0053, so "Setup"
    // gives 00530065007400750070.
    for (const char c : name) text += StrFormat(u"%04x", uint32_t(c));
    return text + u"&PATH=00";
  }

  // The order of these members matters. The firmware must exist before the HII host and the rig
  // are built on it, and forms_ comes last so that the driver is destroyed while the sensors it
  // was started with still live.
  HostFirmware firmware_;
  HostHii& hii_ = HostHii::Of(firmware_);
  SensorsRig rig_;
  // This is a reference to the rig's own pointer, not a second owner, so rig_ has to be declared
  // above it.
  std::unique_ptr<BoardSensors>& sensors_ = rig_.sensors;
  std::unique_ptr<BoardForms> forms_;
};

TEST_F(BoardFormsTest, TheSetupVariableIsReadAndSavedThroughTheDriver) {
  ASSERT_TRUE(forms_);
  HiiConfigAccessProtocol* access = Access();
  ASSERT_NE(access, nullptr);
  const String setup = Header(kPlatformSetupVariable.vendor, board_forms::kSetupStoreName);
  // Numbers in a configuration string are hexadecimal, so this asks for one byte at offset 16. The
  // checks on kFastBoot hold only while that field stays at this offset.
  const String request = setup + u"&OFFSET=10&WIDTH=1";
  const char16_t* progress = nullptr;
  char16_t* results = nullptr;
  ASSERT_EQ(access->ExtractConfig(access, request.c_str(), &progress, &results), EFI_SUCCESS);
  // The answer is pool memory that the caller must free. Taking it over here also lets the later
  // calls reuse the raw results pointer without losing this buffer.
  const PoolPtr<char16_t> read(results);
  EXPECT_NE(StringView(read.get()).find(u"VALUE=01"), StringView::npos);

  // A browser's copy that has grown far past the variable: the variable takes its own bytes and keeps its size.
  const String save = setup + u"&OFFSET=10&WIDTH=1&VALUE=00&OFFSET=ffff&WIDTH=8&VALUE=0102030405060708";
  // The first range lies inside the store. The second covers offsets 65535 to 65542, and the call
  // must still succeed although those bytes have nowhere to go.
  ASSERT_EQ(access->RouteConfig(access, save.c_str(), &progress), EFI_SUCCESS);
  const Result<PoolBuffer> stored = kPlatformSetupVariable.Read();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), kPlatformSetupSize);
  EXPECT_EQ(Bytes(*stored)[board_setup::kFastBoot], 0);

  // Another driver's store is not this driver's.
  const String other = Header("11111111-2222-3333-4444-555555555555"_guid, "Other") + u"&OFFSET=0&WIDTH=1";
  EXPECT_EQ(access->ExtractConfig(access, other.c_str(), &progress, &results), EFI_NOT_FOUND);
  // The joined string lives only until this statement ends, so progress must not be read
  // afterwards: it may point into that string.
  EXPECT_EQ(access->RouteConfig(access, (other + u"&VALUE=00").c_str(), &progress), EFI_NOT_FOUND);
  // A name that only begins like Setup's is another store.
  const String longer = Header(kPlatformSetupVariable.vendor, "SetupMore") + u"&OFFSET=0&WIDTH=1";
  // The encoded "SetupMore" starts with the same twenty digits as "Setup", so a comparison that
  // stopped at the length of the shorter name would wrongly accept it.
  EXPECT_EQ(access->ExtractConfig(access, longer.c_str(), &progress, &results), EFI_NOT_FOUND);
}

TEST_F(BoardFormsTest, TheMainPageNamesTheMachinesProcessorInEveryLanguage) {
  ASSERT_TRUE(forms_);
  // The pointer is checked before it is converted, and the text is checked for being empty below,
  // since an empty brand could match an empty string and prove nothing.
  ASSERT_NE(sensors_->Brand(), nullptr);
  const String brand = ToUtf16(sensors_->Brand());
  ASSERT_FALSE(brand.empty());
  for (const char* language : {"en-US", "de-DE", "ja-JP", "ko-KR"}) {
    // The text is fetched by language from the package list that the driver published, so a
    // language that was left with its packaged placeholder fails by name.
    const Result<String> text = hii_.strings().Get(forms_->hii(), language, BoardStr::ProcessorNameValue);
    ASSERT_TRUE(text) << language;
    EXPECT_EQ(*text, brand) << language;
  }
}

TEST_F(BoardFormsTest, TheReadingsAreTheChipsAndCannotBeSet) {
  ASSERT_TRUE(forms_);
  HiiConfigAccessProtocol* access = Access();
  ASSERT_NE(access, nullptr);
  const String readings = Header(board_forms::kReadingsStoreGuid, board_forms::kReadingsStoreName);
  const char16_t* progress = nullptr;
  char16_t* results = nullptr;
  // The request is the header alone. The width in the answer is hexadecimal too, so 14 means 20
  // bytes, room for ten 16-bit values.
  ASSERT_EQ(access->ExtractConfig(access, readings.c_str(), &progress, &results), EFI_SUCCESS);
  const PoolPtr<char16_t> read(results);
  // Asked with no range, the whole store is answered.
  EXPECT_NE(StringView(read.get()).find(u"&OFFSET=0&WIDTH=14"), StringView::npos);
  // The chip counts in tenths of a degree and the store in whole degrees. The division drops the
  // fraction, so 456 tenths become 45.
  const uint16_t celsius = static_cast<uint16_t>(sensors_->chip().TemperatureTenths(true) / 10);
  EXPECT_EQ(board_forms::ReadingsOf(*sensors_)[board_forms::reading::CpuTemperature], celsius);
  EXPECT_EQ(board_forms::ReadingsOf(*sensors_)[board_forms::reading::CpuFan],
            sensors_->chip().FanRpm(MonitorChip::Fan::Cpu));

  const String write = readings + u"&OFFSET=0&WIDTH=2&VALUE=0000";
  // A write to the readings is accepted, not refused, and progress stands at the terminator, which
  // tells the caller that the whole string was consumed. An error here would fail a save that
  // includes this store.
  EXPECT_EQ(access->RouteConfig(access, write.c_str(), &progress), EFI_SUCCESS);
  EXPECT_EQ(*progress, u'\0');
}

TEST_F(BoardFormsTest, ANewMachineGetsTheFanLightingAndOverclockStores) {
  ASSERT_TRUE(forms_);
  // The fixture itself writes only Setup, so this store has to come from starting the driver.
  const Result<PoolBuffer> ventra = kVentraVariable.Read();
  ASSERT_TRUE(ventra);
  ASSERT_EQ(ventra->size(), kVentraSize);
  // The store begins with one record of kVentraFanSize bytes for each fan, so a field lies at fan
  // * kVentraFanSize plus its offset in the record. The size check above keeps these indexes in
  // range.
  for (size_t fan = 0; fan < kVentraFanCount; ++fan) {
    EXPECT_EQ(Bytes(*ventra)[fan * kVentraFanSize + ventra::kControlType], ventra::kControlPwm);
    EXPECT_LE(Bytes(*ventra)[fan * kVentraFanSize + ventra::kManualThirdTemperature], ventra::kMaximumTemperature);
  }
  EXPECT_EQ(kVentraConfigVariable.Read()->size(), kVentraConfigSize);
  EXPECT_EQ(kSetupLedDataVariable.Read()->size(), setup_led::kSize);
  EXPECT_EQ(kOcmrSettingsVariable.Read()->size(), ocmr::kSize);

  // A store that the user has changed is kept as it stands.
  const std::array<uint8_t, setup_led::kSize> off{};
  ASSERT_EQ(kSetupLedDataVariable.Write(kVariableNvBootRuntime, off), EFI_SUCCESS);
  // Seeding must be repeatable: with the store present it succeeds and leaves it alone. The check
  // below tells a kept store from a reseeded one only while the seeded default has lighting on.
  ASSERT_EQ(board_forms::BoardStoresSeed(), EFI_SUCCESS);
  EXPECT_EQ(Bytes(*kSetupLedDataVariable.Read())[setup_led::kLightingOn], 0);
}

TEST_F(BoardFormsTest, FanTuningKeepsEachFansLowestRunningDutyAndItsControl) {
  ASSERT_TRUE(forms_);
  HiiConfigAccessProtocol* access = Access();
  ASSERT_NE(access, nullptr);
  // The second fan runs on DC control.
  std::array<uint8_t, kVentraSize> ventra{};
  // The whole store is read, changed in one byte and written back, so the other fans keep their
  // seeded control type.
  ASSERT_TRUE(kVentraVariable.ReadInto(ventra));
  // Fans count from zero, so the second fan's record starts at 1 * kVentraFanSize.
  ventra[kVentraFanSize + ventra::kControlType] = ventra::kControlDc;
  ASSERT_EQ(kVentraVariable.Write(kVariableNvBootRuntime, ventra), EFI_SUCCESS);

  IfrTypeValue value{};
  // The request starts at a value that the callback should not leave, so finding None afterwards
  // shows that the callback set it.
  BrowserActionRequest request = BrowserActionRequest::Reset;
  // Only the change itself runs it.
  ASSERT_EQ(access->Callback(access, BrowserAction::Changing, board_forms::question::kFanTuning, IfrType::Action,
                             &value, &request),
            EFI_SUCCESS);
  // The Changing call succeeds but must store nothing, so the data read below can only come from
  // the Changed call.
  EXPECT_FALSE(kFanCalibrateDataVariable.Exists());
  ASSERT_EQ(access->Callback(access, BrowserAction::Changed, board_forms::question::kFanTuning, IfrType::Action, &value,
                             &request),
            EFI_SUCCESS);
  EXPECT_EQ(request, BrowserActionRequest::None);
  const Result<PoolBuffer> data = kFanCalibrateDataVariable.Read();
  ASSERT_TRUE(data);
  // 20 of 255 rounds up to 8 %.
  EXPECT_EQ(std::vector<uint8_t>(Bytes(*data).begin(), Bytes(*data).end()), (std::vector<uint8_t>{8, 8, 8}));
  // The flags hold one 32-bit value for each fan, in fan order. The middle one is the DC flag
  // because of the control type written above.
  const auto flags = kFanCalibrateFlagVariable.ReadAs<std::array<uint32_t, kVentraFanCount>>();
  ASSERT_TRUE(flags);
  EXPECT_EQ(*flags, (std::array<uint32_t, kVentraFanCount>{kFanCalibratedPwm, kFanCalibratedDc, kFanCalibratedPwm}));
  // A question id that the driver doesn't know is refused even with an action it handles.
  EXPECT_EQ(access->Callback(access, BrowserAction::Changed, 0x1234, IfrType::Action, &value, &request),
            EFI_UNSUPPORTED);
}

TEST_F(BoardFormsTest, AReadingKeepsItsValueWhenTheDefaultsLoad) {
  ASSERT_TRUE(forms_);
  HiiConfigAccessProtocol* access = Access();
  ASSERT_NE(access, nullptr);
  IfrTypeValue value{};
  BrowserActionRequest request = BrowserActionRequest::Reset;
  // The readings' question ids are consecutive from kFirstReading, so the last is the first plus
  // Count - 1. Testing both ends and then last + 1 catches a range check that is off by one.
  const QuestionId last = board_forms::question::kFirstReading + board_forms::reading::Count - 1;
  for (const QuestionId reading : {board_forms::question::kFirstReading, last}) {
    // Handled: the engine writes no default of its own over the chip's value.
    EXPECT_EQ(access->Callback(access, BrowserAction::DefaultStandard, reading, IfrType::Num16, &value, &request),
              EFI_SUCCESS);
    EXPECT_EQ(access->Callback(access, BrowserAction::DefaultManufacturing, reading, IfrType::Num16, &value, &request),
              EFI_SUCCESS);
    // Only the default actions are claimed for a reading. A change to one is reported as
    // unsupported.
    EXPECT_EQ(access->Callback(access, BrowserAction::Changed, reading, IfrType::Num16, &value, &request),
              EFI_UNSUPPORTED);
  }
  EXPECT_EQ(request, BrowserActionRequest::None);
  EXPECT_EQ(access->Callback(access, BrowserAction::DefaultStandard, last + 1, IfrType::Num16, &value, &request),
            EFI_UNSUPPORTED);
}

}  // namespace
