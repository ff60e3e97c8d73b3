// The POST screen on a host firmware life: the logo and key hint on the display, the BGRT that the operating
// system reads, the native-resolution switch from the monitor's EDID, and image scaling.
#include "engine/logo/post_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

#include "builds/setup_ui.h"
#include "engine/logo/post_image_scale.h"
#include "engine/setup_engine.h"
#include "engine/variables/post_manager_state.h"
#include "forms/screen/blt_image.h"
#include "protocols/post_platform.h"
#include "protocols/setup_variables.h"
#include "tests/host/forms/screen/bmp_fixture.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "uefi/bytes.h"
#include "uefi/variable.h"

namespace {

constexpr BltPixel kBlack{};
constexpr BltPixel kHintGrey{.blue = 152, .green = 152, .red = 152};

// A test logo in the product's look: a cyan ring with a chevron, anti-aliased on black.
std::vector<uint8_t> TestLogoBmp(uint32_t width, uint32_t height) {
  const double cx = width / 2.0, cy = height / 2.0, radius = std::min(width, height) * 0.42;
  const double ring = radius * 0.09;
  return bmp_fixture::BmpFile(width, height, [&](uint32_t x, uint32_t y) {
    double coverage = 0;
    for (int s = 0; s < 4; ++s) {
      const double px = x + 0.25 + 0.5 * (s % 2) - cx, py = y + 0.25 + 0.5 * (s / 2) - cy;
      const double d = std::hypot(px, py);
      const bool onRing = std::abs(d - radius) < ring;
      // A chevron: two strokes meeting above the centre, like folded wings.
      const double wing = std::abs(std::abs(px) * 0.55 - (py + radius * 0.15));
      const bool onWing = wing < ring * 0.8 && std::abs(px) < radius * 0.62 && d < radius - ring * 2;
      coverage += (onRing || onWing) ? 0.25 : 0;
    }
    return BltPixel{.blue = static_cast<uint8_t>(0xFE * coverage),
                    .green = static_cast<uint8_t>(0xEC * coverage),
                    .red = static_cast<uint8_t>(0x1C * coverage)};
  });
}

// The firmware's ACPI Table protocol: keeps copies of the installed tables by key.
class FakeAcpiTables {
 public:
  FakeAcpiTables() : installed_(*InstalledProtocol::Install(interface_)) {}

  std::map<size_t, std::vector<uint8_t>> tables;

 private:
  struct Interface : AcpiTableProtocol {
    FakeAcpiTables* owner;
  };
  static FakeAcpiTables& Of(AcpiTableProtocol* self) { return *static_cast<Interface*>(self)->owner; }
  static Status EFIAPI Install(AcpiTableProtocol* self, const void* table, size_t size, size_t* key) {
    FakeAcpiTables& acpi = Of(self);
    *key = acpi.nextKey_++;
    const auto* bytes = static_cast<const uint8_t*>(table);
    acpi.tables[*key] = {bytes, bytes + size};
    return EFI_SUCCESS;
  }
  static Status EFIAPI Uninstall(AcpiTableProtocol* self, size_t key) {
    return Of(self).tables.erase(key) ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  Interface interface_{{Install, Uninstall}, this};
  size_t nextKey_ = 1;
  InstalledProtocol installed_;
};

uint8_t ByteSum(const std::vector<uint8_t>& bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  return sum;
}

const BgrtTable& AsBgrt(const std::vector<uint8_t>& bytes) { return *reinterpret_cast<const BgrtTable*>(bytes.data()); }

class PostScreenTest : public testing::Test {
 protected:
  PostScreenTest() {
    const std::vector<uint8_t> volume = fv_pack::Volume(
        {{kBootLogoFileGuid, FfsFileType::Freeform, {fv_pack::Section(SectionType::Raw, TestLogoBmp(480, 480))}}});
    EXPECT_TRUE(HostHii::Of(firmware_).AddVolume(volume));
  }

  void LogoMode(uint8_t mode, size_t size = 81) {
    std::vector<uint8_t> value(size);
    if (size > 80) value[80] = mode;
    ASSERT_EQ(kSetupPasswordsVariable.Write(kVariableNvBoot, value), EFI_SUCCESS);
  }
  void KeyHint(bool on) {
    std::vector<uint8_t> value(35);
    value[7] = on;
    ASSERT_EQ(kBoardItemControl.Write(kVariableNvBoot, value), EFI_SUCCESS);
  }
  // The bounding box of the pixels of one colour, or of all that are not black.
  ScreenRect Box(std::optional<BltPixel> colour = std::nullopt) const {
    const HostGraphics& display = HostConsoles::Of(firmware_).display();
    int64_t left = INT64_MAX, top = INT64_MAX, right = -1, bottom = -1;
    for (uint32_t y = 0; y < display.height(); ++y) {
      for (uint32_t x = 0; x < display.width(); ++x) {
        const BltPixel& pixel = display.At(x, y);
        if (colour ? !(pixel == *colour) : pixel == kBlack) continue;
        left = std::min<int64_t>(left, x), top = std::min<int64_t>(top, y);
        right = std::max<int64_t>(right, x), bottom = std::max<int64_t>(bottom, y);
      }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
  }

  mutable HostFirmware firmware_;
  FakeAcpiTables acpi_;
  SetupEngine engine_{nullptr, kSetupUiBuild};
  PostLogoScreen& logo_ = engine_.logo();
};

TEST_F(PostScreenTest, TheNativeLogoIsCentredWithTheKeyHintAndPublishedAsBgrt) {
  LogoMode(2);
  KeyHint(true);
  logo_.gop().state().logoShown = true;  // as the start of the POST screen finds it
  logo_.PostLogoShow();
  const HostGraphics& display = HostConsoles::Of(firmware_).display();
  (void)display.Capture().SavePng(testing::TempDir() + "post_logo.png");

  // The logo is fitted into 40 % of the height and centred at 38.2 % of it.
  ScreenRect drawn;
  logo_.gop().GopDrawnRect(drawn, false);
  EXPECT_EQ(drawn.width, 307);
  EXPECT_EQ(drawn.height, 307);
  EXPECT_EQ(drawn.x, (1024 - 307) / 2);
  EXPECT_EQ(drawn.y, 768 * 382 / 1000 - 307 / 2);
  const ScreenRect art = Box(BltPixel{.blue = 0xFE, .green = 0xEC, .red = 0x1C});
  EXPECT_GE(art.x, drawn.x);
  EXPECT_LE(art.y + art.height, drawn.y + drawn.height);

  // The hint: grey text centred 60 pixels above the bottom edge.
  const ScreenRect hint = Box(kHintGrey);
  ASSERT_GT(hint.width, 0);
  EXPECT_NEAR(hint.x + hint.width / 2, 512, 8);
  EXPECT_LE(hint.y + hint.height, 768 - 60);
  EXPECT_GT(hint.y, drawn.y + drawn.height);

  ASSERT_EQ(acpi_.tables.size(), 1u);
  const std::vector<uint8_t>& bytes = acpi_.tables.begin()->second;
  ASSERT_EQ(bytes.size(), 56u);
  EXPECT_EQ(ByteSum(bytes), 0);
  const BgrtTable& bgrt = AsBgrt(bytes);
  EXPECT_EQ(std::string_view(bgrt.header.signature, 4), "BGRT");
  EXPECT_EQ(std::string_view(bgrt.header.oemId, 6), "TUNDRO");
  EXPECT_EQ(std::string_view(bgrt.header.oemTableId, 8), std::string_view("K Y R\0\0\0", 8));
  EXPECT_EQ(std::string_view(bgrt.header.creatorId, 4), "KYR ");
  EXPECT_EQ(bgrt.header.oemRevision, 0x01072009u);
  EXPECT_EQ(bgrt.header.creatorRevision, 0x00010013u);
  EXPECT_EQ(bgrt.version, 1);
  EXPECT_EQ(bgrt.imageType, 0);
  EXPECT_EQ(bgrt.imageOffsetX, static_cast<uint32_t>(drawn.x));
  EXPECT_EQ(bgrt.imageOffsetY, static_cast<uint32_t>(drawn.y));
  // The image is a BMP of what is on the screen there.
  const auto* image = reinterpret_cast<const uint8_t*>(bgrt.imageAddress);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], 'B');
  EXPECT_EQ(ReadAt<uint32_t>(Bytes(image, 54), 18).ValueOr(0), 307u);
  EXPECT_EQ(logo_.gop().state().postWidth, 1024u);
}

// Console control that remembers the mode it was set to.
class FakeConsoleControl {
 public:
  FakeConsoleControl() : installed_(*InstalledProtocol::Install(interface_)) {}
  static ConsoleScreenMode& Mode() {
    static ConsoleScreenMode mode = ConsoleScreenMode::Text;
    return mode;
  }

 private:
  static Status EFIAPI GetMode(ConsoleControlProtocol*, ConsoleScreenMode*, Boolean*, Boolean*) {
    return EFI_UNSUPPORTED;
  }
  static Status EFIAPI SetMode(ConsoleControlProtocol*, ConsoleScreenMode mode) {
    Mode() = mode;
    return EFI_SUCCESS;
  }
  static Status EFIAPI LockStdIn(ConsoleControlProtocol*, const char16_t*) { return EFI_UNSUPPORTED; }
  ConsoleControlProtocol interface_{GetMode, SetMode, LockStdIn};
  InstalledProtocol installed_;
};

TEST_F(PostScreenTest, WhenTheConsolesArriveTheBuildsHooksShowTheLogoOnTheGraphicsScreen) {
  LogoMode(2);
  KeyHint(true);
  FakeConsoleControl::Mode() = ConsoleScreenMode::Text;
  // The consoles arrive after the driver has started, as on the machine.
  HostConsoles& consoles = HostConsoles::Of(firmware_);
  for (const Console console : {Console::Keyboard, Console::Screen, Console::Display}) consoles.Unplug(console);
  ASSERT_EQ(engine_.consoles().ConsoleNotifyRegister(), EFI_SUCCESS);
  for (const Console console : {Console::Keyboard, Console::Screen, Console::Display}) consoles.Plug(console);
  FakeConsoleControl control;  // the last of the four
  firmware_.Advance(Milliseconds(1));

  EXPECT_TRUE(logo_.started());
  EXPECT_EQ(engine_.post().CurrentPostState(), PostState::LogoPostScreen);
  EXPECT_EQ(FakeConsoleControl::Mode(), ConsoleScreenMode::Graphics);
  const ScreenRect art = Box(BltPixel{.blue = 0xFE, .green = 0xEC, .red = 0x1C});
  EXPECT_GT(art.width, 307 / 2);
  EXPECT_LE(art.width, 307);
  EXPECT_GT(Box(kHintGrey).width, 0);
  EXPECT_EQ(acpi_.tables.size(), 1u);
}

// The board's own logo, as the build makes it from the art, on the logo screen of both modes.
TEST(BoardLogo, TheShippedLogoDecodesAndDrawsInBothModes) {
  std::ifstream in(BOOT_LOGO_BMP, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(file.size(), kBmpHeaderSize);
  for (const uint8_t mode : {1, 2}) {
    HostFirmware firmware;
    const std::vector<uint8_t> volume =
        fv_pack::Volume({{kBootLogoFileGuid, FfsFileType::Freeform, {fv_pack::Section(SectionType::Raw, file)}}});
    ASSERT_TRUE(HostHii::Of(firmware).AddVolume(volume));
    std::vector<uint8_t> passwords(81);
    passwords[80] = mode;
    ASSERT_EQ(kSetupPasswordsVariable.Write(kVariableNvBoot, passwords), EFI_SUCCESS);
    std::vector<uint8_t> control(kBoardItemControlSize);
    control[kBoardItemKeyHint] = 1;
    ASSERT_EQ(kBoardItemControl.Write(kVariableNvBoot, control), EFI_SUCCESS);
    FakeAcpiTables acpi;
    SetupEngine engine(nullptr, kSetupUiBuild);
    engine.logo().gop().state().logoShown = true;
    engine.logo().PostLogoShow();

    ScreenRect drawn;
    engine.logo().gop().GopDrawnRect(drawn, false);
    EXPECT_EQ(drawn.width, mode == 2 ? 307 : 320);
    EXPECT_EQ(acpi.tables.size(), mode == 2 ? 1u : 0u);
    const Screenshot shot = HostConsoles::Of(firmware).display().Capture();
    // The mark is drawn in the accent colour somewhere inside the drawn area.
    bool accent = false;
    for (int64_t y = drawn.y; y < drawn.y + drawn.height && !accent; ++y) {
      for (int64_t x = drawn.x; x < drawn.x + drawn.width && !accent; ++x) {
        accent = shot.At(x, y) == BltPixel{.blue = 0xFE, .green = 0xEC, .red = 0x1C};
      }
    }
    EXPECT_TRUE(accent) << "mode " << int{mode};
    (void)shot.SavePng(testing::TempDir() + "board_logo_mode" + std::to_string(mode) + ".png");
  }
}

TEST_F(PostScreenTest, TheCentredLogoIsDrawnAsItIsWithoutBgrtAndWithoutHint) {
  LogoMode(1);
  KeyHint(false);
  logo_.PostLogoShow();
  const ScreenRect art = Box();
  EXPECT_GT(art.width, 400);  // unscaled: the ring spans most of the 480 pixels
  EXPECT_NEAR(art.x + art.width / 2, 512, 2);
  EXPECT_FALSE(logo_.gop().state().logoNativeMode);
  EXPECT_TRUE(acpi_.tables.empty());
  EXPECT_EQ(Box(kHintGrey).width, 0);
}

TEST_F(PostScreenTest, TextAndOtherDriversImagesAreDrawnOnlyOnTheLogoScreen) {
  EXPECT_EQ(logo_.PostDisplayTextImage(u"Hello", 0, 0, Placement::Centre, kHintGrey, kBlack), EFI_UNSUPPORTED);
  logo_.gop().state().logoShown = true;
  EXPECT_EQ(logo_.PostDisplayTextImage(u"", 0, 0, Placement::Centre, kHintGrey, kBlack), EFI_SUCCESS);
  EXPECT_EQ(Box().width, 0);
  EXPECT_EQ(logo_.PostDisplayTextImage(u"Hello", 10, 20, Placement::Absolute, kHintGrey, kBlack), EFI_SUCCESS);
  const ScreenRect text = Box(kHintGrey);
  EXPECT_GE(text.x, 10);
  EXPECT_GE(text.y, 20);
  EXPECT_LE(text.y + text.height, 20 + 19);

  const BltPixel cyan{.blue = 0xFE, .green = 0xEC, .red = 0x1C};
  logo_.BootFlowImageDraw(600, 500, bmp_fixture::BmpFile(8, 4, [&](uint32_t, uint32_t) { return cyan; }));
  const ScreenRect image = Box(cyan);
  EXPECT_EQ(image.x, 600);
  EXPECT_EQ(image.y, 500);
  EXPECT_EQ(image.width, 8);
  logo_.BootFlowImageDraw(0, 0, std::vector<uint8_t>{'B', 'M', 1});  // too short: nothing
  EXPECT_EQ(Box(cyan).x, 600);
}

TEST_F(PostScreenTest, MarkingTheBgrtNotDisplayedReinstallsItWithAValidChecksum) {
  LogoMode(2);
  PoolBuffer bmp = *PoolBuffer::Allocate(64);
  ASSERT_EQ(logo_.BgrtInstall(std::move(bmp), 10, 20, true), EFI_SUCCESS);
  ASSERT_EQ(acpi_.tables.size(), 1u);
  EXPECT_EQ(AsBgrt(acpi_.tables.begin()->second).status, 1);
  const size_t firstKey = acpi_.tables.begin()->first;
  logo_.BgrtMarkNotDisplayed();
  logo_.BgrtMarkNotDisplayed();
  ASSERT_EQ(acpi_.tables.size(), 1u);
  EXPECT_NE(acpi_.tables.begin()->first, firstKey);
  EXPECT_EQ(AsBgrt(acpi_.tables.begin()->second).status, 0);
  EXPECT_EQ(ByteSum(acpi_.tables.begin()->second), 0);

  logo_.BgrtRemove();
  EXPECT_TRUE(acpi_.tables.empty());
  EXPECT_EQ(logo_.bgrt(), nullptr);
  logo_.BgrtMarkNotDisplayed();  // nothing left to mark
  EXPECT_TRUE(acpi_.tables.empty());
}

TEST_F(PostScreenTest, AShortSetupPasswordsVariableLeavesTheLogoScreenOff) {
  LogoMode(2, 80);
  logo_.PostScreenStart();
  EXPECT_FALSE(logo_.gop().state().logoShown);
  EXPECT_TRUE(logo_.started());
  LogoMode(1);
  logo_.PostScreenStart();
  EXPECT_TRUE(logo_.gop().state().logoShown);
}

TEST_F(PostScreenTest, OnAHighResolutionScreenTheBoardImageIsShownAndTakenAwayAgain) {
  const BltPixel cyan{.blue = 0xFE, .green = 0xEC, .red = 0x1C};
  const std::vector<uint8_t> volume = fv_pack::Volume(
      {{kBootLogoUhdFileGuid,
        FfsFileType::Freeform,
        {fv_pack::Section(SectionType::Raw, bmp_fixture::BmpFile(64, 32, [&](uint32_t, uint32_t) { return cyan; }))}}});
  ASSERT_TRUE(HostHii::Of(firmware_).AddVolume(volume));
  HostConsoles::Of(firmware_).Unplug(Console::Display);
  // Either dimension makes a screen high-resolution.
  constexpr HostGraphics::Resolution kWide[] = {{3840, 1080}};
  HostGraphics wide(kWide);

  KeyHint(true);  // the board keeps the image
  logo_.PostLogoUhd();
  logo_.PostBoardImageUhd();
  EXPECT_EQ(wide.At((3840 - 64) / 2, 1080 - 32), cyan);
  EXPECT_EQ(wide.At((3840 - 64) / 2 + 63, 1079), cyan);

  KeyHint(false);  // the board takes it away: drawn again in black
  logo_.PostBoardImageUhd();
  EXPECT_EQ(wide.At((3840 - 64) / 2, 1080 - 32), kBlack);
  EXPECT_EQ(logo_.gop().state().logoDrawing, 0u);
}

// An EDID block whose first detailed timing is `width` x `height`.
std::vector<uint8_t> Edid(uint32_t width, uint32_t height, bool preferred) {
  std::vector<uint8_t> block(kEdidBlockSize);
  block[24] = preferred ? 0x02 : 0;
  block[56] = width & 0xFF, block[58] = static_cast<uint8_t>((width >> 8) << 4);
  block[59] = height & 0xFF, block[61] = static_cast<uint8_t>((height >> 8) << 4);
  return block;
}

TEST_F(PostScreenTest, BeforeLaunchTheScreenTakesTheMonitorsNativeMode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> edid;
    uint32_t expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {"exact native mode", Edid(1280, 1024, true), 1280, 1024},
      {"same aspect ratio", Edid(2560, 2048, true), 1280, 1024},
      {"no preferred timing", Edid(1280, 1024, false), 1024, 768},
      {"a block too short to read", std::vector<uint8_t>(30, 0xFF), 1024, 768},
      {"no block at all", {}, 1024, 768},
  };
  LogoMode(2);
  HostGraphics& display = HostConsoles::Of(firmware_).display();
  GraphicsOutputProtocol& gop = display.protocol();
  for (const Case& c : cases) {
    std::vector<uint8_t> edid = c.edid;
    EdidActiveProtocol active{static_cast<uint32_t>(edid.size()), edid.empty() ? nullptr : edid.data()};
    InstalledProtocol installed = *InstalledProtocol::Install(active, display.handle());
    gop.SetMode(&gop, 1);  // 640 x 480
    logo_.BootLogoBeforeLaunch();
    EXPECT_EQ(display.width(), c.expectedWidth) << c.what;
    EXPECT_EQ(display.height(), c.expectedHeight) << c.what;
  }

  // Without the native logo mode the screen is only cleared.
  LogoMode(1);
  EdidActiveProtocol active{0, nullptr};
  InstalledProtocol installed = *InstalledProtocol::Install(active, display.handle());
  gop.SetMode(&gop, 1);
  logo_.BootLogoBeforeLaunch();
  EXPECT_EQ(display.width(), 640u);
}

TEST(PostImageScale, BlendsNeighboursInFixedPoint) {
  HostFirmware firmware;
  BltImage source = *BltImage::Allocate(2, 1);
  source.At(0, 0) = {.blue = 0, .green = 100, .red = 200};
  source.At(1, 0) = {.blue = 200, .green = 100, .red = 0};
  BltImage wide = *BltImage::Allocate(4, 2);
  wide.At(3, 1).reserved = 77;
  PostImageScale(source, wide);
  // Steps of half a pixel: 0, 0.5, 1 (the last column repeats itself), 1.5.
  EXPECT_EQ(wide.At(0, 0), (BltPixel{.blue = 0, .green = 100, .red = 200}));
  EXPECT_EQ(wide.At(1, 0), (BltPixel{.blue = 100, .green = 100, .red = 100}));
  EXPECT_EQ(wide.At(2, 0), (BltPixel{.blue = 200, .green = 100, .red = 0}));
  EXPECT_EQ(wide.At(3, 1), (BltPixel{.blue = 200, .green = 100, .red = 0, .reserved = 77}));

  BltImage flat = *BltImage::Allocate(4, 1);
  flat.height = 0;
  PostImageScale(source, flat);  // a height of 0 does nothing
  flat.height = 1;
  EXPECT_EQ(flat.At(0, 0), kBlack);
}

// The POST screen's peers in the engine: its text screen, the post manager's text link and progress bar.
class PostScreenPeersTest : public PostScreenTest {
 protected:
  HostTextScreen& console() { return HostConsoles::Of(firmware_).screen(); }

  FirmwarePostScreenPeers peers_{engine_};
};

TEST_F(PostScreenPeersTest, TheGridFitsASmallerConsoleAndALargerOneFitsTheGrid) {
  struct Case {
    size_t consoleMode;
    bool logoShown;
    size_t columns, rows;  // the grid afterwards
    size_t modeAfter;
  };
  // The console's modes: 0 is 80 x 25, 1 80 x 50, 2 100 x 31, 3 128 x 40; the grid starts at 100 x 31.
  const Case cases[] = {{0, false, 80, 25, 0}, {1, false, 100, 31, 1}, {3, false, 100, 31, 2}, {3, true, 100, 31, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.consoleMode * 2 + c.logoShown);
    engine_.textScreen().SetGridSize(100, 31);
    ASSERT_EQ(console().SetMode(c.consoleMode), EFI_SUCCESS);
    peers_.TextGridFit(c.logoShown);
    EXPECT_EQ(engine_.textScreen().columns(), c.columns);
    EXPECT_EQ(engine_.textScreen().rows(), c.rows);
    EXPECT_EQ(static_cast<size_t>(gSystem->conOut->mode->mode), c.modeAfter);
  }
}

TEST_F(PostScreenPeersTest, TheEnginesTextScreenIsReadyAndComesBackAsTheTextPostScreen) {
  EXPECT_TRUE(peers_.TextScreenReady());

  engine_.post().session().postState = PostState::StartUp;
  peers_.ScreenReinitialize();
  EXPECT_EQ(engine_.post().session().postState, PostState::TextPostScreen);
}

TEST_F(PostScreenPeersTest, TheProgressBarIsDrawnOnceTheScreenShowsIt) {
  constexpr BltPixel kGrey{.blue = 192, .green = 192, .red = 192};
  const HostGraphics& display = HostConsoles::Of(firmware_).display();
  PostManagerProtocol& protocol = engine_.post().protocol();

  // Before it is set up, showing it draws nothing.
  peers_.PostProgressBarShow();
  EXPECT_TRUE(engine_.post().progressBar().shown);
  EXPECT_EQ(Box().width, 0);

  ASSERT_EQ(protocol.PostProgressBarInit(100, 700, 200, 10, 20), EFI_SUCCESS);
  peers_.PostProgressBarShow();
  // The first step: a grey frame around the bar, its first 20 pixels filled, the rest black.
  const ScreenRect bar = Box();
  EXPECT_EQ(std::tuple(bar.x, bar.y, bar.width, bar.height), std::tuple(100, 700, 200, 10));
  EXPECT_EQ(display.At(110, 705), kGrey);
  EXPECT_EQ(display.At(150, 705), kBlack);
  ASSERT_EQ(protocol.PostProgressBarStep(), EFI_SUCCESS);
  EXPECT_EQ(display.At(130, 705), kGrey);
}

}  // namespace
