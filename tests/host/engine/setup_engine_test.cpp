#include "engine/setup_engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/devices/console_input.h"
#include "builds/hook_tables.h"
#include "engine/mappings/load_defaults_hook.h"
#include "engine/platform/secure_boot_state.h"
#include "protocols/console_control.h"
#include "protocols/own_pointer.h"
#include "protocols/post_manager.h"
#include "tests/host/engine/boot/boot_fixture.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_consoles.h"
#include "uefi/graphics_output.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"
#include "uefi/text.h"

namespace {

constexpr Guid kDriverFile = "0C49CF6C-3C1F-494F-8C58-01108253BECC"_guid;
constexpr Guid kOtherSubtype = "3B8D54A1-7C2E-4F90-9A61-D5E0C47B2F18"_guid;
constexpr Guid kFormBrowserGuid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;
constexpr Guid kSetupStringsGuid = "E778508F-153F-4B64-9F71-E7AC6003D28D"_guid;
// Engine variable 2, a plain variable; a stored value of an odd size makes its allocations easy to single out.
constexpr Variable kTimeout{u"Timeout", kGlobalVariableGuid};
constexpr size_t kOddTimeoutSize = 977;

std::vector<uint8_t> Data(Bytes bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<uint8_t> Data(std::initializer_list<uint8_t> bytes) { return bytes; }

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string bytes = text.str();
  return {bytes.begin(), bytes.end()};
}

// HII Font with fixed glyph widths: 8 pixels for Latin, 16 for CJK, and no glyph for U+E000.
class FakeFont {
 public:
  static constexpr char16_t kMissing = 0xE000;
  HiiFontProtocol* protocol() { return &interface_; }
  size_t glyphRequests = 0;

 private:
  static Status EFIAPI GetGlyph(const HiiFontProtocol* self, char16_t character, const FontDisplayInfo*,
                                ImageOutput** blt, size_t*) {
    FakeFont& font = *static_cast<const Interface*>(self)->owner;
    ++font.glyphRequests;
    if (character == kMissing) return EFI_WARN_UNKNOWN_GLYPH;
    void* image = nullptr;
    gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(ImageOutput), &image);
    auto* output = static_cast<ImageOutput*>(image);
    *output = {.width = static_cast<uint16_t>(character >= 0x3000 ? 16 : 8), .height = 19, .image = {}};
    *blt = output;
    return EFI_SUCCESS;
  }

  // One line of 8 pixels a character, 19 high; into a caller's image it paints the foreground.
  static Status EFIAPI StringToImage(const HiiFontProtocol*, uint32_t flags, const char16_t* text,
                                     const FontDisplayInfo* info, ImageOutput** blt, size_t, size_t, HiiRowInfo** rows,
                                     size_t* rowCount, size_t*) {
    if (!(flags & kHiiOutFlagWrap)) return EFI_INVALID_PARAMETER;
    const size_t width = 8 * StringView(text).size();
    if (rows) {
      void* row = nullptr;
      gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(HiiRowInfo), &row);
      *static_cast<HiiRowInfo*>(row) = {.endIndex = StringView(text).size(), .lineHeight = 19, .lineWidth = width};
      *rows = static_cast<HiiRowInfo*>(row);
      *rowCount = 1;
    }
    if (*blt) {
      for (size_t i = 0; i < size_t{(*blt)->width} * (*blt)->height; ++i)
        (*blt)->image.bitmap[i] = info->foregroundColor;
      return EFI_SUCCESS;
    }
    void* image = nullptr;
    void* bitmap = nullptr;
    gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(ImageOutput), &image);
    gBoot->AllocatePool(MemoryType::BootServicesData, width * 19 * sizeof(BltPixel), &bitmap);
    *static_cast<ImageOutput*>(image) = {
        .width = static_cast<uint16_t>(width), .height = 19, .image = {.bitmap = static_cast<BltPixel*>(bitmap)}};
    *blt = static_cast<ImageOutput*>(image);
    return EFI_SUCCESS;
  }

  struct Interface : HiiFontProtocol {
    FakeFont* owner;
  };
  Interface interface_{{StringToImage, nullptr, GetGlyph, nullptr}, this};
};

// Everything that start-up asks of the units that it does not hold itself.
class FakeUnits : public StartupPostScreen {
 public:
  void PostScreenStart() override { ++postScreenStarts; }
  void BootKeyOptionsLoad() override { ++keyOptionLoads; }
  int postScreenStarts = 0, keyOptionLoads = 0;
};

// Counts RegisterProtocolNotify calls and fails the one chosen.
size_t gRegistrations = 0;
size_t gFailingRegistration = 0;
Status(EFIAPI* gRealRegister)(const Guid*, EventHandle, void**) = nullptr;
Status EFIAPI CountingRegister(const Guid* guid, EventHandle event, void** registration) {
  if (++gRegistrations == gFailingRegistration) return EFI_OUT_OF_RESOURCES;
  return gRealRegister(guid, event, registration);
}

class SetupEngineTest : public testing::Test {
 protected:
  SetupEngineTest() {
    // The fake font below stands in for the firmware's, so that a test decides whether there is one.
    HostHii::Of(firmware_).Withdraw(HiiFontProtocol::kGuid);
    firmware_.system().conIn = reinterpret_cast<SimpleTextInputProtocol*>(&consoleIn_);
    packages_ = FileBytes(SETUP_STRINGS_PACKAGE_LIST);
    blob_ = FileBytes(ENGINE_SETUP_DATA_FILE);
    baselineEvents_ = firmware_.events().liveEvents();
    baselineHandles_ = firmware_.protocols().liveHandles();
  }
  ~SetupEngineTest() override {
    engine_.reset();
    installed_.clear();
  }

  void WithFont() { installed_.push_back(*InstalledProtocol::Install(*font_.protocol())); }

  // Stores an active Boot#### or Driver#### option for each number, each loading a file of its own.
  void SeedActiveOptions(StringView kind, std::initializer_list<uint16_t> numbers) {
    for (const uint16_t number : numbers) {
      const String file = StrFormat(StringView(u"f%u"), number);
      firmware_.variables().Seed(
          String(kind) + StrFormat(StringView(u"%04X"), number), kGlobalVariableGuid, kVariableNvBootRuntime,
          boot_test::LoadOption(load_option::kActive, file, boot_test::TargetPath(file).bytes()));
    }
  }

  ImageRun Start(std::vector<std::vector<uint8_t>> sections) {
    const std::vector<uint8_t> volume = fv_pack::Volume({{kDriverFile, FfsFileType::Driver, std::move(sections)}});
    const Handle device = *HostHii::Of(firmware_).AddVolume(volume);
    DriverOptions options;
    options.filePath = OwnedDevicePath().Append(path_node::kFirmwareFile, BytesOf(kDriverFile));
    options.device = device;
    options.imageProtocols = {{HiiPackageListProtocol::kGuid, packages_.data()}};
    return firmware_.StartDriver(
        [this](Handle image, SystemTable* system) {
          return SetupDriverEntry(image, system, build_, engine_, {.postScreen = &units_});
        },
        std::move(options));
  }
  ImageRun StartWithSetupData() { return Start({fv_pack::FreeformGuidSection(kSetupDataSectionGuid, blob_)}); }

  bool EngineStringsRegistered() {
    for (const auto& list : HostHii::Of(firmware_).database().lists()) {
      if (list->guid == kSetupStringsGuid) return true;
    }
    return false;
  }

  // Nothing of the driver is left: its packages, its protocols and its notifications are gone.
  void ExpectNothingLeft() {
    EXPECT_FALSE(engine_);
    EXPECT_FALSE(EngineStringsRegistered());
    EXPECT_FALSE(LocateProtocol<PostManagerProtocol>());
    EXPECT_FALSE(ProtocolExists(kFormBrowserGuid));
    EXPECT_FALSE(ProtocolExists(PostLogoStateProtocol::kGuid));
    EXPECT_EQ(firmware_.events().liveEvents(), baselineEvents_);
  }

  // Installs a protocol on a new handle; a device's path comes first, as a driver puts it on its handle.
  Handle Arrive(const Guid& guid, bool withDevicePath = false) {
    Handle handle = nullptr;
    if (withDevicePath) {
      EXPECT_EQ(gBoot->InstallProtocolInterface(&handle, &DevicePath::kGuid, InterfaceType::Native,
                                                const_cast<DevicePath*>(devicePath_.get())),
                EFI_SUCCESS);
    }
    EXPECT_EQ(gBoot->InstallProtocolInterface(&handle, &guid, InterfaceType::Native, &dummies_[dummyCount_++]),
              EFI_SUCCESS);
    return handle;
  }

  HostFirmware firmware_;
  FakeFont font_;
  FakeUnits units_;
  BuildConfiguration build_{.name = "SetupUi", .hooks = &kSetupUiHooks};
  std::unique_ptr<SetupEngine> engine_;
  std::vector<InstalledProtocol> installed_;
  std::vector<uint8_t> packages_, blob_;
  size_t baselineEvents_ = 0, baselineHandles_ = 0;
  int consoleIn_ = 0;
  std::array<int, 16> dummies_{};
  size_t dummyCount_ = 0;
  OwnedDevicePath devicePath_ = OwnedDevicePath().Append(path_node::kHardwareVendor, BytesOf(kDriverFile));
};

TEST_F(SetupEngineTest, StartsWithItsStringsSetupDataAndProtocols) {
  WithFont();
  const uint8_t timeout[] = {5, 0};
  ASSERT_EQ(kTimeout.Write(kVariableNvBootRuntime, timeout), EFI_SUCCESS);
  const Handle othersBrowser = Arrive(kFormBrowserGuid);
  const ImageRun run = StartWithSetupData();
  ASSERT_EQ(run.status, EFI_SUCCESS);
  ASSERT_TRUE(engine_);
  EXPECT_TRUE(EngineStringsRegistered());
  EXPECT_TRUE(engine_->engineHiiHandle());
  EXPECT_EQ(*engine_->strings().HiiGetStringPlatformLang(kEngineStrings, 2, "en-US"), u"Setup is starting");

  const SetupData& setup = engine_->setupData();
  EXPECT_EQ(setup.variables.size(), 55u);
  EXPECT_EQ(setup.variables[engine_variable::kPasswords].name, u"KYRLYNSetup");
  EXPECT_EQ(setup.pages.size(), 2u);
  EXPECT_EQ(setup.screenText.title, 3);
  EXPECT_EQ(setup.screenText.secondLine, 4);
  EXPECT_EQ(engine_->specialRecords().size(), setup.variableGuids.size());
  // The cache holds what storage holds, one entry for each variable.
  ASSERT_TRUE(engine_->variableCache().VarCache());
  EXPECT_EQ(engine_->variableCache().VarCache()->size(), 55u);
  EXPECT_EQ(Data(*engine_->variableCache().VarCacheGetCopy(engine_variable::kHotKeyWait)), Data({5, 0}));
  EXPECT_EQ(engine_->post().CurrentPostState(), PostState::StartUp);

  // The post manager on a handle of its own, the browser and the logo state beside it, after the others' browser
  // was removed.
  PostManagerProtocol* postManager = LocateProtocol<PostManagerProtocol>();
  EXPECT_EQ(postManager, &engine_->post().protocol());
  const std::vector<Handle> handles = HandlesWith(PostManagerProtocol::kGuid);
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_TRUE(HandleHas(handles[0], kFormBrowserGuid));
  EXPECT_TRUE(HandleHas(handles[0], PostLogoStateProtocol::kGuid));
  EXPECT_FALSE(HandleHas(othersBrowser, kFormBrowserGuid));
  EXPECT_EQ(HandlesWith(kFormBrowserGuid), handles);
}

TEST_F(SetupEngineTest, ThePostManagersBoxesDrawOnTheEnginesTextScreen) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  auto* post = LocateProtocol<PostManagerProtocol>();
  ASSERT_TRUE(post);
  EXPECT_EQ(post->PostInfoBox(u"Please wait", u"Looking for boot devices", 0, nullptr), EFI_SUCCESS);
  const String shown = HostConsoles::Of(firmware_).screen().Text();
  EXPECT_NE(shown.find(u"Please wait"), String::npos);
  EXPECT_NE(shown.find(u"Looking for boot devices"), String::npos);

  // The POST messages' cursor is the text screen's.
  size_t column = 0, row = 0;
  EXPECT_EQ(post->PostSetCursorPosition(3, 4), EFI_SUCCESS);
  EXPECT_EQ(post->PostGetCursorPosition(&column, &row), EFI_SUCCESS);
  EXPECT_EQ(column, 3u);
  EXPECT_EQ(row, 4u);
}

TEST_F(SetupEngineTest, TheControlsAndADriversFormSeeTheLevelThatThePasswordsGranted) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  ASSERT_NE(engine_->forms(), nullptr);
  Control control;
  control.flags.access = ControlAccess::HiddenForUser;
  EXPECT_EQ(engine_->conditions().ControlEvalCondition(control), ControlState::Normal);
  // Without passwords the before-setup hooks grant the administrator; the graphical setup is not built here.
  EXPECT_EQ(engine_->forms()->sendForm.GuiSetupRun(), EFI_UNSUPPORTED);

  engine_->passwords().AccessLevelSet(AccessLevel::User);
  EXPECT_EQ(engine_->conditions().ControlEvalCondition(control), ControlState::Hidden);
  EXPECT_EQ(engine_->forms()->sendForm.GuiSetupRun(), EFI_ACCESS_DENIED);
}

// The graphical setup as the hand-over and SendForm reach it: it counts its runs and what the browser saw.
class CountingSetup final : public PostSetupEntry {
 public:
  explicit CountingSetup(std::unique_ptr<SetupEngine>& engine) : engine_(engine) {}
  Status GuiSetupRun() override {
    ++runs;
    PostSession& session = engine_->post().session();
    session.inSetup = true;
    // A driver's SendForm from inside the forms is refused while they are shown.
    nestedInSetup = engine_->forms()->sendForm.InSetup();
    session.inSetup = false;
    return EFI_SUCCESS;
  }
  int runs = 0;
  bool nestedInSetup = false;

 private:
  std::unique_ptr<SetupEngine>& engine_;
};

TEST_F(SetupEngineTest, SendFormRunsTheGraphicalSetupOfTheHandOver) {
  WithFont();
  CountingSetup setup(engine_);
  const std::vector<uint8_t> volume = fv_pack::Volume(
      {{kDriverFile, FfsFileType::Driver, {fv_pack::FreeformGuidSection(kSetupDataSectionGuid, blob_)}}});
  DriverOptions options;
  options.filePath = OwnedDevicePath().Append(path_node::kFirmwareFile, BytesOf(kDriverFile));
  options.device = *HostHii::Of(firmware_).AddVolume(volume);
  options.imageProtocols = {{HiiPackageListProtocol::kGuid, packages_.data()}};
  const ImageRun run = firmware_.StartDriver(
      [&](Handle image, SystemTable* system) {
        EngineNeeds needs{.postScreen = &units_};
        needs.post.setup = &setup;
        return SetupDriverEntry(image, system, build_, engine_, needs);
      },
      std::move(options));
  ASSERT_EQ(run.status, EFI_SUCCESS);
  ASSERT_NE(engine_->forms(), nullptr);
  SendFormHost& host = engine_->forms()->sendForm;
  EXPECT_FALSE(host.InSetup());
  EXPECT_EQ(host.GuiSetupRun(), EFI_SUCCESS);
  EXPECT_EQ(setup.runs, 1);
  EXPECT_TRUE(setup.nestedInSetup);
  EXPECT_FALSE(host.InSetup());
  // The hand-over's request to enter setup is the one that SendForm keeps apart from its own run.
  host.SetSetupRequested(true);
  EXPECT_TRUE(engine_->post().session().enterSetup);
  EXPECT_TRUE(host.SetupRequested());
}

TEST_F(SetupEngineTest, FindsItsSectionAmongOthers) {
  WithFont();
  const uint8_t other[] = {1, 2, 3};
  const ImageRun run = Start(
      {fv_pack::FreeformGuidSection(kOtherSubtype, other), fv_pack::FreeformGuidSection(kSetupDataSectionGuid, blob_)});
  EXPECT_EQ(run.status, EFI_SUCCESS);
}

TEST_F(SetupEngineTest, AFailedStartLeavesNothingBehind) {
  const std::vector<uint8_t> corrupt(blob_.begin(), blob_.begin() + 100);
  const struct {
    const char* what;
    bool font;
    std::vector<std::vector<uint8_t>> sections;
    size_t failingAllocation;  // of the size of the stored Timeout, when not 0
    Status expected;
  } cases[] = {
      {"no HII Font", false, {fv_pack::FreeformGuidSection(kSetupDataSectionGuid, blob_)}, 0, EFI_NOT_FOUND},
      {"no setup data section", true, {fv_pack::FreeformGuidSection(kOtherSubtype, blob_)}, 0, EFI_NOT_FOUND},
      {"malformed setup data",
       true,
       {fv_pack::FreeformGuidSection(kSetupDataSectionGuid, corrupt)},
       0,
       EFI_VOLUME_CORRUPTED},
      {"a variable cache that cannot be built",
       true,
       {fv_pack::FreeformGuidSection(kSetupDataSectionGuid, blob_)},
       kOddTimeoutSize,
       EFI_OUT_OF_RESOURCES},
  };
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.what);
    if (failure.font && installed_.empty()) WithFont();
    firmware_.faults().Clear();
    if (failure.failingAllocation) {
      // The value is read, then copied into the cache: the copy fails.
      ASSERT_EQ(kTimeout.Write(kVariableNvBootRuntime, std::vector<uint8_t>(kOddTimeoutSize)), EFI_SUCCESS);
      firmware_.faults().FailNth("AllocatePool", 2, EFI_OUT_OF_RESOURCES, ToUtf16(std::to_string(kOddTimeoutSize)));
    }
    EXPECT_EQ(Start(failure.sections).status, failure.expected);
    ExpectNothingLeft();
  }
}

TEST_F(SetupEngineTest, ANotificationThatCannotBeRegisteredUndoesTheInstallation) {
  WithFont();
  gRealRegister = gBoot->RegisterProtocolNotify;
  gRegistrations = 0;
  // The five console records come first; the Graphics Output locator's registration is the one that must work.
  gFailingRegistration = 6;
  gBoot->RegisterProtocolNotify = CountingRegister;
  const ImageRun run = StartWithSetupData();
  gBoot->RegisterProtocolNotify = gRealRegister;

  EXPECT_EQ(run.status, EFI_OUT_OF_RESOURCES);
  ExpectNothingLeft();
}

TEST_F(SetupEngineTest, AConsoleRecordThatCannotBeRegisteredIsLeftOut) {
  WithFont();
  gRealRegister = gBoot->RegisterProtocolNotify;
  gRegistrations = 0;
  gFailingRegistration = 1;  // Graphics Output's own record
  gBoot->RegisterProtocolNotify = CountingRegister;
  const ImageRun run = StartWithSetupData();
  gBoot->RegisterProtocolNotify = gRealRegister;
  EXPECT_EQ(run.status, EFI_SUCCESS);

  Arrive(GraphicsOutputProtocol::kGuid, true);
  EXPECT_EQ(engine_->consoles().arrivalMask() & console_bit::kGraphicsOutput, 0u);
}

TEST_F(SetupEngineTest, ThePostScreenStartsOnceWhenTheFourthConsoleArrives) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  const ConsoleWatch& consoles = engine_->consoles();

  Arrive(OwnPointerProtocol::kGuid);
  Arrive(SimpleTextOutputProtocol::kGuid);
  Arrive(GraphicsOutputProtocol::kGuid);  // without a device path: not the screen
  Arrive(SimpleTextInputProtocol::kGuid);
  Arrive(ConsoleControlProtocol::kGuid);
  EXPECT_EQ(consoles.arrivalMask(),
            console_bit::kPointer | console_bit::kTextOutput | console_bit::kTextInput | console_bit::kConsoleControl);
  EXPECT_EQ(units_.postScreenStarts, 0);

  const Handle screen = Arrive(GraphicsOutputProtocol::kGuid, true);
  EXPECT_EQ(units_.postScreenStarts, 1);
  EXPECT_EQ(units_.keyOptionLoads, 1);
  EXPECT_EQ(consoles.record(0).handle, screen);
  EXPECT_EQ(firmware_.system().consoleInHandle, firmware_.system().consoleOutHandle);

  // A second screen changes nothing that was recorded, and nothing starts again.
  Arrive(GraphicsOutputProtocol::kGuid, true);
  Arrive(SimpleTextInputProtocol::kGuid);
  EXPECT_EQ(consoles.record(0).handle, screen);
  EXPECT_EQ(units_.postScreenStarts, 1);
}

TEST_F(SetupEngineTest, TextInputCountsOnlyOnceTheFirmwareHasAConsoleIn) {
  WithFont();
  firmware_.system().conIn = nullptr;
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  Arrive(SimpleTextInputProtocol::kGuid);
  EXPECT_EQ(engine_->consoles().arrivalMask() & console_bit::kTextInput, 0u);
  firmware_.system().conIn = reinterpret_cast<SimpleTextInputProtocol*>(&consoleIn_);
  Arrive(SimpleTextInputProtocol::kGuid);
  EXPECT_NE(engine_->consoles().arrivalMask() & console_bit::kTextInput, 0u);
}

TEST_F(SetupEngineTest, ConsolesAreIgnoredOnceSetupIsBeingEntered) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  engine_->post().session().postState = PostState::EnteringSetup;
  for (const Guid& guid :
       {ConsoleControlProtocol::kGuid, SimpleTextInputProtocol::kGuid, SimpleTextOutputProtocol::kGuid}) {
    Arrive(guid);
  }
  Arrive(GraphicsOutputProtocol::kGuid, true);
  EXPECT_EQ(engine_->consoles().arrivalMask(), 0u);
  EXPECT_EQ(units_.postScreenStarts, 0);
}

TEST_F(SetupEngineTest, DrawsATextLineIntoAnImageOfItsSize) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  const BltPixel cyan{0xFE, 0xEC, 0x1C, 0};
  const Result<EngineStrings::TextImage> image = engine_->strings().HiiStringToImage(u"Boot", cyan, {});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32u);
  EXPECT_EQ(image->height, 19u);
  ASSERT_EQ(image->pixels.size(), 32u * 19u);
  EXPECT_EQ(image->pixels.back(), cyan);
}

TEST_F(SetupEngineTest, CleanupReleasesTheTablesAndTheWidthCache) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  EngineStrings& strings = engine_->strings();
  // Two Latin cells, one wide glyph of two, and a missing glyph drawn as a space.
  const String text = {u'A', u'B', u'\x4E2D', FakeFont::kMissing};
  EXPECT_EQ(strings.StrDisplayWidth(text), (8 + 8 + 16 + 8) / 8 * EngineStrings::kGlyphHeight);
  const size_t requests = font_.glyphRequests;
  EXPECT_EQ(strings.StrDisplayWidth(u"BA"), 2 * EngineStrings::kGlyphHeight);
  EXPECT_EQ(font_.glyphRequests, requests);

  EXPECT_EQ(engine_->EngineCleanup(EFI_ABORTED), EFI_ABORTED);
  EXPECT_FALSE(engine_->variableCache().VarCache());
  EXPECT_FALSE(engine_->setupData().pagesReady);
  strings.StrDisplayWidth(u"A");
  EXPECT_EQ(font_.glyphRequests, requests + 1);
}

TEST_F(SetupEngineTest, ASaveKeepsTheBootOptionsAndADiscardBringsBackADeletedOne) {
  WithFont();
  boot_test::FakeCollation collation;
  installed_.push_back(*InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &collation.protocol()));
  SeedActiveOptions(u"Boot", {1, 2, 3});
  firmware_.variables().Seed(u"BootOrder", kGlobalVariableGuid, kVariableNvBootRuntime, boot_test::Order({2, 3, 1}));
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  ASSERT_EQ(engine_->bootOptions().BootOptionsEnumerate(), EFI_SUCCESS);
  SetupSave& save = engine_->forms()->save;
  const auto stored = [&] {
    const HostVariable* order = firmware_.variables().Find(u"BootOrder", kGlobalVariableGuid);
    return order ? order->data : std::vector<uint8_t>{};
  };

  ASSERT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  EXPECT_EQ(stored(), boot_test::Order({2, 3, 1}));

  // A deletion waits for the save; discarding puts the option back in its place.
  save.BootOptionDelete(3);
  EXPECT_EQ(engine_->bootOptions().BootOptionFind(3), nullptr);
  ASSERT_EQ(save.DiscardChanges(), EFI_SUCCESS);
  ASSERT_NE(engine_->bootOptions().BootOptionFind(3), nullptr);
  std::vector<uint16_t> numbers;
  for (const BootOption& option : engine_->bootOptions().bootOptions()) numbers.push_back(option.number);
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_NE(firmware_.variables().Find(u"Boot0003", kGlobalVariableGuid), nullptr);

  // Saved, it is gone from the order and from storage.
  save.BootOptionDelete(3);
  ASSERT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  EXPECT_EQ(stored(), boot_test::Order({2, 1}));
  EXPECT_EQ(firmware_.variables().Find(u"Boot0003", kGlobalVariableGuid), nullptr);
}

// The Boot page's rows are made from the counts in the variable cache: the counts that the enumeration stores are
// the ones that the cache holds once it is built from storage.
TEST_F(SetupEngineTest, TheCacheCountsTheOptionsThatTheEnumerationFound) {
  WithFont();
  boot_test::FakeCollation collation;
  installed_.push_back(*InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &collation.protocol()));
  SeedActiveOptions(u"Boot", {1, 2, 3});
  SeedActiveOptions(u"Driver", {1});
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  ASSERT_EQ(engine_->bootOptions().BootOptionsEnumerate(), EFI_SUCCESS);
  VariableCache& cache = engine_->variableCache();
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);

  constexpr VariableIndex kBootOptionCount = 11, kBootEntryCount = 12, kDriverOptionCount = 22;
  for (const auto& [index, count] :
       {std::pair{kBootOptionCount, 3}, std::pair{kBootEntryCount, 3}, std::pair{kDriverOptionCount, 1}}) {
    uint16_t value = 0;
    EXPECT_EQ(cache.VarCacheGetValue(index, 0, MutableBytesOf(value)), EFI_SUCCESS) << index;
    EXPECT_EQ(value, count) << index;
  }
}

TEST_F(SetupEngineTest, TheLoadDefaultsHookLoadsTheDefaultsThatItIsHanded) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  const SetupSave& save = engine_->forms()->save;
  const auto published = [&] { return firmware_.variables().Find(kSecureVarPresent.name, kSecureVarPresent.vendor); };

  // Without defaults to load nothing happens.
  HookCallArgs2(*engine_, engine_->hooks().loadDefaults, LoadDefaultsHook, nullptr, 0);
  EXPECT_FALSE(save.setupResetRequired);
  EXPECT_EQ(published(), nullptr);

  // The shipped list loads them, and what follows a load (the defaults-loaded hooks) runs as well.
  VarCacheArray defaults(engine_->setupData().variables.size());
  HookCallArgs2(*engine_, engine_->hooks().loadDefaults, LoadDefaultsHook, &defaults, 0);
  EXPECT_TRUE(save.setupResetRequired);
  EXPECT_NE(published(), nullptr);
}

TEST_F(SetupEngineTest, ACallbackBeforeAnyParseHasNoPagesToCleanUpAndStandsAsAnswered) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  SetupEngine::FormUnits& forms = *engine_->forms();
  ASSERT_EQ(forms.dynamicPages.DynPageCleanup(), EFI_UNSUPPORTED);
  EXPECT_EQ(forms.pagesCleanup.DynamicPagesCleanup(), EFI_SUCCESS);
}

TEST_F(SetupEngineTest, ThePackageNoticesAndAParseHaveTheQuestionIndexBuiltAgain) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  QuestionIndex& questions = engine_->questions();
  const auto lookUp = [&] { (void)questions.OnPage(kRootPage, 1); };
  lookUp();
  const uint32_t built = questions.Generation();
  lookUp();
  ASSERT_EQ(questions.Generation(), built) << "unchanged tables keep their index";

  ASSERT_EQ(engine_->forms()->tables.HiiNotifyQueueRun(), EFI_SUCCESS);
  lookUp();
  EXPECT_EQ(questions.Generation(), built + 1);
  (void)engine_->forms()->tables.HiiParseAllFormSets();
  lookUp();
  EXPECT_EQ(questions.Generation(), built + 2);
}

TEST_F(SetupEngineTest, ASecureBootRefusalShowsTheViolationBoxInSetupsState) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  BootLaunchLink& link = engine_->bootLink();
  PostState& state = engine_->post().session().postState;
  state = PostState::Booting;
  const std::unique_ptr<ConsoleInput> keys = *ConsoleInput::Start();
  // Each box waits for Enter; what the screen showed then, and the state it was shown in, are kept.
  struct Seen {
    bool title;
    PostState state;
  };
  std::vector<Seen> seen;
  HostKeyboard& keyboard = HostConsoles::Of(firmware_).keyboard();
  Event typist = *Event::Timer(Tpl::Callback, [&] {
    if (keyboard.waiting() != 0) return;
    const String screen = HostConsoles::Of(firmware_).screen().Text();
    seen.push_back({screen.find(u"Secure Boot Violation") != String::npos, state});
    keyboard.Press(u'\r');
  });
  ASSERT_EQ(typist.StartPeriodic(Milliseconds(50)), EFI_SUCCESS);

  // Any other failure, and a denied access for the notice, show nothing.
  link.SecureBootViolationBox(EFI_NOT_FOUND);
  link.SecureBootViolationBox(EFI_LOAD_ERROR);
  link.SecureBootViolationNotice(EFI_ACCESS_DENIED);
  EXPECT_TRUE(seen.empty());

  link.BootFailureBox(EFI_SECURITY_VIOLATION);
  link.SecureBootViolationBox(EFI_ACCESS_DENIED);
  // The notice leaves the state as it is.
  link.LegacyBootFailureBox(EFI_SECURITY_VIOLATION);
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& box : seen) EXPECT_TRUE(box.title);
  EXPECT_EQ(seen[0].state, PostState::InSetup);
  EXPECT_EQ(seen[1].state, PostState::InSetup);
  EXPECT_EQ(seen[2].state, PostState::Booting);
  EXPECT_EQ(state, PostState::Booting);
}

TEST_F(SetupEngineTest, ALaunchLeavesTheTextScreenEmptyAndGoesBackToThePostResolution) {
  WithFont();
  ASSERT_EQ(StartWithSetupData().status, EFI_SUCCESS);
  BootLaunchLink& link = engine_->bootLink();
  TextScreen& screen = engine_->textScreen();
  link.TextScreenForLaunch();
  EXPECT_EQ(screen.columns(), BootLaunchLink::kLaunchColumns);
  EXPECT_EQ(screen.rows(), BootLaunchLink::kLaunchRows);

  SimpleTextOutputProtocol* out = gSystem->conOut;
  out->OutputString(out, u"left over");
  screen.ScreenDrawString(0, 0, u"drawn", kTextAttributeNormal);
  link.TextScreenAfterFailedStart();
  EXPECT_EQ(HostConsoles::Of(firmware_).screen().Text().find(u"left over"), String::npos);
  EXPECT_EQ(screen.drawBuffer().characters[0], u' ');
  EXPECT_TRUE(screen.FlushPending());

  // Nothing drawn at POST: the mode stays. Then the POST screen's resolution comes back.
  const HostGraphics& display = HostConsoles::Of(firmware_).display();
  const uint32_t width = display.width();
  ASSERT_NE(width, 800u);
  link.GopRestorePostResolution();
  EXPECT_EQ(display.width(), width);
  PostDrawState& post = engine_->logo().gop().state();
  post.postWidth = 800;
  post.postHeight = 600;
  link.GopRestorePostResolution();
  EXPECT_EQ(display.width(), 800u);
  EXPECT_EQ(display.height(), 600u);
}

}  // namespace
