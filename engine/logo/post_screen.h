// The POST screen: it runs the POST password check, shows the boot logo and the OEM badging images through
// Graphics Output, publishes the logo to the operating system as an ACPI BGRT table, shows the press-key hint and
// starts the POST key timer. Before an option boots it switches the screen to the monitor's native resolution.
#pragma once

#include <optional>
#include <vector>

#include "engine/startup_needs.h"
#include "forms/screen/gop_screen.h"
#include "uefi/acpi_table.h"
#include "uefi/event.h"
#include "uefi/text.h"

class SetupEngine;

// What the POST screen needs of the text screen and of the POST hand-over.
class PostScreenPeers {
 public:
  virtual GraphicsOutputProtocol* GopLocate() = 0;
  virtual ConsoleControlProtocol* ConsoleControl() = 0;
  virtual bool TextScreenReady() = 0;
  // Fits the text grid to the console's mode.
  virtual void TextGridFit(bool logoShown) = 0;
  virtual void ScreenReinitialize() = 0;
  virtual void GopClearScreen() = 0;
  // `text` as one line of pixels in the system font.
  virtual Result<BltImage> TextImage(StringView text, BltPixel foreground, BltPixel background) = 0;
  // Draws the progress bar when it is shown.
  virtual void PostProgressBarShow() = 0;

 protected:
  ~PostScreenPeers() = default;
};

// The boot logo's ACPI table, byte for byte.
struct [[gnu::packed]] BgrtTable {
  AcpiTableHeader header;
  uint16_t version;
  uint8_t status;
  uint8_t imageType;
  uint64_t imageAddress;
  uint32_t imageOffsetX;
  uint32_t imageOffsetY;
};
static_assert(sizeof(BgrtTable) == 56 && offsetof(BgrtTable, imageAddress) == 40);

inline constexpr Guid kBootLogoFileGuid = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
inline constexpr Guid kBootLogoUhdFileGuid = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;

// Reads the raw section of a file from the first of the volumes that has it.
Result<PoolBuffer> FvFileRead(const Guid& file, std::span<const Handle> volumes);

class PostLogoScreen final : public StartupPostScreen, private GopScreenNeeds {
 public:
  PostLogoScreen(SetupEngine& engine, PostScreenPeers& peers, ImageDecoders& decoders)
      : engine_(engine), peers_(peers), decoders_(decoders), gop_(*this, decoders) {}
  PostLogoScreen(const PostLogoScreen&) = delete;

  GopScreen& gop() { return gop_; }
  bool started() const { return started_; }

  void PostScreenStart() override;
  // Loaded by the hot-key unit; the POST screen has none of its own.
  void BootKeyOptionsLoad() override {}
  bool PostScreenStarted() const { return started_; }
  void PostKeyTimerStart();
  void PostKeyTimerClose() { keyTimer_.Close(); }

  bool PostLogoShown() const { return gop_.state().logoShown; }
  // The screen went back to text.
  void PostLogoShownClear() { gop_.state().logoShown = false; }
  void GopClearScreen() { peers_.GopClearScreen(); }
  Status GopProgressBarStep();
  void VersionStringsBuild();

  // One line of text drawn onto the logo screen at a placement. EFI_NOT_READY without a text console;
  // EFI_UNSUPPORTED without Graphics Output, its resolution or the logo screen.
  Status PostDisplayTextImage(StringView text, int64_t x, int64_t y, Placement placement, BltPixel foreground,
                              BltPixel background);
  // A BMP image from another driver, drawn at x, y.
  void BootFlowImageDraw(int64_t x, int64_t y, Bytes bmp);

  void PostLogoShow();
  void PostPendingReset();
  void PostLogoUhd();
  void PostBoardImageUhd();
  void BootLogoBeforeLaunch();

  Status BgrtInstall(PoolBuffer bmp, int64_t x, int64_t y, bool displayed);
  void BgrtMarkNotDisplayed() override;
  void BgrtRemove();
  const BgrtTable* bgrt() const { return bgrt_ ? &*bgrt_ : nullptr; }
  // Where the ACPI table key of the installed table is kept; the post-display override reads it there.
  size_t* bgrtTableKey() { return &bgrtKey_; }

 private:
  // GopScreenNeeds
  GraphicsOutputProtocol* GopLocate() override { return peers_.GopLocate(); }
  ConsoleControlProtocol* ConsoleControl() override { return peers_.ConsoleControl(); }
  bool TextScreenReady() override { return peers_.TextScreenReady(); }
  void ScreenReinitialize() override { peers_.ScreenReinitialize(); }

  std::optional<uint8_t> LogoModeByte() const;
  bool HighResolution();
  void UhdImageDraw(PoolBuffer image);
  void KeyHintDraw();

  SetupEngine& engine_;
  PostScreenPeers& peers_;
  ImageDecoders& decoders_;
  GopScreen gop_;
  bool started_ = false;
  Event keyTimer_;
  std::optional<BgrtTable> bgrt_;
  PoolBuffer bgrtImage_;
  size_t bgrtKey_ = 0;
  // The decoded POST images, kept while the post-display override asks for them.
  std::vector<PoolBuffer> keptImages_;
};
