#include "engine/logo/post_screen.h"

#include <cstring>

#include "engine/logo/post_hooks.h"
#include "engine/setup_engine.h"
#include "engine/variables/post_manager_state.h"
#include "protocols/post_platform.h"
#include "protocols/setup_variables.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace {

constexpr uint64_t kUhdWidth = 3840;
constexpr uint64_t kUhdHeight = 2160;
constexpr Duration kPostKeyPeriod = Milliseconds(500);

constexpr char16_t kKeyHint[] = u"Please press DEL or F2 to enter UEFI BIOS setting";
constexpr int64_t kKeyHintY = 60;
constexpr BltPixel kKeyHintGrey{.blue = 152, .green = 152, .red = 152};
constexpr BltPixel kBlack{};
// A line of POST text is drawn this many pixels high: the system font's glyph height.
constexpr int64_t kTextLineHeight = 19;

// The BGRT's identity as this firmware's build writes it.
constexpr char kBgrtOemId[] = "TUNDRO";
constexpr char kBgrtOemTableId[] = "K Y R";
constexpr uint32_t kBgrtOemRevision = 0x01072009;
constexpr char kBgrtCreatorId[4] = {'K', 'Y', 'R', ' '};
constexpr uint32_t kBgrtCreatorRevision = 0x00010013;
constexpr uint16_t kBgrtVersion = 1;
constexpr uint8_t kBgrtRevision = 1;
constexpr uint8_t kBgrtImageBmp = 0;

// EDID: the feature byte, whose bit 1 says that the first detailed timing is the native one, and that timing.
constexpr size_t kEdidFeatures = 24;
constexpr uint8_t kEdidPreferredTiming = 0x02;
constexpr size_t kEdidWidthLow = 56, kEdidWidthHigh = 58, kEdidHeightLow = 59, kEdidHeightHigh = 61;
constexpr uint32_t kFallbackWidth = 1024, kFallbackHeight = 768;
constexpr uint8_t kNoMode = 255;

template <size_t N>
void CopyUntilNul(char (&to)[N], const char* from) {
  for (size_t i = 0; i < N && from[i]; ++i) to[i] = from[i];
}

void ChecksumSet(BgrtTable& table) {
  table.header.checksum = 0;
  uint8_t sum = 0;
  for (const uint8_t byte : BytesOf(table)) sum += byte;
  table.header.checksum = static_cast<uint8_t>(-sum);
}

}  // namespace

Result<PoolBuffer> FvFileRead(const Guid& file, std::span<const Handle> volumes) {
  for (const Handle volume : volumes) {
    auto* fv = ProtocolOn<FirmwareVolume2Protocol>(volume);
    if (!fv) continue;
    PoolPtr<uint8_t> data;
    size_t size = 0;
    uint32_t authentication = 0;
    const Status status = fv->ReadSection(fv, &file, SectionType::Raw, 0, Out(data), &size, &authentication);
    if (status == EFI_BUFFER_TOO_SMALL) return status;
    if (Succeeded(status) && data) return PoolBuffer(std::move(data), size);
  }
  return EFI_NOT_FOUND;
}

std::optional<uint8_t> PostLogoScreen::LogoModeByte() const {
  const Result<PoolBuffer> value = kSetupPasswordsVariable.Read();
  if (!value || value->size() < kSetupPasswordsSize) return std::nullopt;
  return (*value)[kSetupPasswordsLogoMode];
}

void PostLogoScreen::PostScreenStart() {
  started_ = true;
  PostDrawState& state = gop_.state();
  state.logoShown = LogoModeByte().value_or(0) != 0;
  if (gSystem->conOut) peers_.TextGridFit(state.logoShown);
  (void)HookPostPasswordCheck(engine_, engine_.hooks().postPasswordCheck, nullptr);

  if ((engine_.consoles().arrivalMask() & console_bit::kGraphicsOutput) && state.logoShown) {
    engine_.post().session().postState = PostState::LogoPostScreen;
    if (ConsoleControlProtocol* control = peers_.ConsoleControl()) {
      control->SetMode(control, ConsoleScreenMode::Graphics);
    }
    HookCallVoid(engine_, engine_.hooks().postScreenStart, ::PostLogoShow);
    peers_.PostProgressBarShow();
  }
  if (gSystem->conOut) {
    if (!state.logoShown || !peers_.GopLocate()) {
      peers_.GopClearScreen();
      BgrtMarkNotDisplayed();
      peers_.ScreenReinitialize();
    }
    HookCallVoid(engine_, engine_.hooks().postScreenEnd, nullptr);
  }
  PostKeyTimerStart();
}

void PostLogoScreen::PostKeyTimerStart() {
  if (keyTimer_) return;
  Result<Event> timer = Event::Timer(
      Tpl::Callback, [this] { HookCallArgs2(engine_, engine_.hooks().postKeyCheck, nullptr, keyTimer_.get(), 0); });
  if (!timer) {
    DebugPrint("POST screen: no key timer: %r", timer.status());
    return;
  }
  keyTimer_ = *std::move(timer);
  keyTimer_.StartPeriodic(kPostKeyPeriod);
  keyTimer_.Signal();
}

void PostLogoScreen::PostLogoShow() {
  PostDrawState& state = gop_.state();
  bool drawFailed = false;
  if (Result<PoolBuffer> logo = FvFileRead(kBootLogoFileGuid, HandlesWith(FirmwareVolume2Protocol::kGuid))) {
    Placement placement = Placement::Centre;
    state.logoNativeMode = LogoModeByte() == kLogoModeNative;
    if (state.logoNativeMode) {
      BootLogoBeforeLaunch();
      placement = Placement::CentreTop;
    }
    state.logoDrawing = 1;
    uint64_t width = 0, height = 0;
    drawFailed |= Failed(gop_.GopDrawImage(*logo, placement, 0, 0, true, width, height));
    if (state.flags.keepImages) keptImages_.push_back(*std::move(logo));
  }

  bool drawn = false;
  for (const Handle handle : HandlesWith(OemBadgingProtocol::kGuid)) {
    auto* badging = ProtocolOn<OemBadgingProtocol>(handle);
    if (!badging) continue;
    for (uint32_t instance = 0;;) {
      uint32_t format = 0, attribute = 0, x = 0, y = 0;
      PoolPtr<uint8_t> image;
      size_t size = 0;
      const Status got = badging->GetImage(badging, &instance, &format, Out(image), &size, &attribute, &x, &y);
      if (Failed(got) || !image) break;
      uint64_t width = 0, height = 0;
      const Status status =
          gop_.GopDrawImage({image.get(), size}, static_cast<Placement>(attribute), x, y, !drawn, width, height);
      drawFailed |= Failed(status);
      drawn |= Succeeded(status);
      if (state.flags.keepImages) keptImages_.emplace_back(std::move(image), size);
    }
  }
  state.logoDrawing = 0;

  if (!drawFailed) {
    if (Result<PoolBuffer> bmp = gop_.GopScreenToBmp(); bmp && state.logoNativeMode) {
      ScreenRect drawnArea;
      gop_.GopDrawnRect(drawnArea, false);
      (void)BgrtInstall(*std::move(bmp), drawnArea.x, drawnArea.y, state.flags.keepImages);
    }
    if (!HighResolution()) KeyHintDraw();
  }
  (void)gop_.GopGetResolution(state.postWidth, state.postHeight);
}

bool PostLogoScreen::HighResolution() {
  uint64_t width = 0, height = 0;
  (void)gop_.GopGetResolution(width, height);
  return width >= kUhdWidth || height >= kUhdHeight;
}

void PostLogoScreen::KeyHintDraw() {
  const Result<PoolBuffer> control = kBoardItemControl.Read();
  if (!control || control->size() < kBoardItemControlSize || (*control)[kBoardItemKeyHint] == 0) return;
  (void)PostDisplayTextImage(kKeyHint, 0, kKeyHintY, Placement::CentreBottom, kKeyHintGrey, kBlack);
}

Status PostLogoScreen::PostDisplayTextImage(StringView text, int64_t x, int64_t y, Placement placement,
                                            BltPixel foreground, BltPixel background) {
  if (!gSystem->conOut) return EFI_NOT_READY;
  uint64_t width = 0, height = 0;
  if (!peers_.GopLocate() || Failed(gop_.GopGetResolution(width, height)) || !gop_.state().logoShown) {
    return EFI_UNSUPPORTED;
  }
  if (text.empty()) return EFI_SUCCESS;
  const BltImage line = TRY(peers_.TextImage(text, foreground, background));
  gop_.GopDrawBlt({line.pixels(), size_t{line.width} * line.height}, placement, line.width,
                  std::min<int64_t>(line.height, kTextLineHeight), x, y, line.width);
  return EFI_SUCCESS;
}

void PostLogoScreen::BootFlowImageDraw(int64_t x, int64_t y, Bytes bmp) {
  Result<BltImage> image = decoders_.ImageBmpToBlt(bmp);
  if (!image) return;
  gop_.GopDrawBlt({image->pixels(), size_t{image->width} * image->height}, Placement::AtOffset, image->width,
                  image->height, x, y, image->width);
}

Status PostLogoScreen::GopProgressBarStep() {
  if (!peers_.GopLocate()) return EFI_UNSUPPORTED;
  gop_.GopProgressBarStep();
  return EFI_SUCCESS;
}

void PostLogoScreen::VersionStringsBuild() { engine_.versionStrings().VersionStringsBuild(); }

void PostLogoScreen::PostPendingReset() {
  auto* request = LocateProtocol<PlatformResetRequestProtocol>();
  if (!request || request->pending == 0) return;
  request->pending = 0;
  gRuntime->ResetSystem(static_cast<ResetType>(request->resetType), EFI_SUCCESS, 0, nullptr);
}

void PostLogoScreen::UhdImageDraw(PoolBuffer image) {
  PostDrawState& state = gop_.state();
  state.logoNativeMode = false;
  state.logoDrawing = 1;
  uint64_t width = 0, height = 0;
  (void)gop_.GopDrawImage(image, Placement::CentreBottom, 0, 0, true, width, height);
  if (state.flags.keepImages) keptImages_.push_back(std::move(image));
  state.logoDrawing = 0;
}

void PostLogoScreen::PostLogoUhd() {
  if (!HighResolution()) return;
  if (Result<PoolBuffer> image = FvFileRead(kBootLogoUhdFileGuid, HandlesWith(FirmwareVolume2Protocol::kGuid))) {
    UhdImageDraw(*std::move(image));
  }
}

void PostLogoScreen::PostBoardImageUhd() {
  if (!HighResolution()) return;
  const Result<PoolBuffer> control = kBoardItemControl.Read();
  if (!control || control->size() < kBoardItemControlSize || (*control)[kBoardItemKeyHint] != 0) return;
  Result<PoolBuffer> image = FvFileRead(kBootLogoUhdFileGuid, HandlesWith(FirmwareVolume2Protocol::kGuid));
  if (!image) return;
  // Drawn black over the same place, it takes the high-resolution image away again.
  for (size_t i = kBmpHeaderSize; i < image->size(); ++i) (*image)[i] = 0;
  UhdImageDraw(*std::move(image));
}

void PostLogoScreen::BootLogoBeforeLaunch() {
  GraphicsOutputProtocol* gop = nullptr;
  Handle gopHandle = nullptr;
  for (const Handle handle : HandlesWith(GraphicsOutputProtocol::kGuid)) {
    if (HandleHas(handle, DevicePath::kGuid)) {
      gop = ProtocolOn<GraphicsOutputProtocol>(handle);
      gopHandle = handle;
      break;
    }
  }
  if (!gop || !gop->mode) return;

  uint32_t nativeWidth = 0, nativeHeight = 0;
  if (auto* edid = ProtocolOn<EdidActiveProtocol>(gopHandle)) {
    if (LogoModeByte() != kLogoModeNative) {
      peers_.GopClearScreen();
      return;
    }
    // A short or missing block gives no native size rather than a read past its end.
    if (edid->edid && edid->sizeOfEdid >= kEdidBlockSize && (edid->edid[kEdidFeatures] & kEdidPreferredTiming)) {
      const uint8_t* block = edid->edid;
      nativeWidth = block[kEdidWidthLow] + 256u * (block[kEdidWidthHigh] >> 4);
      nativeHeight = block[kEdidHeightLow] + 256u * (block[kEdidHeightHigh] >> 4);
    }
  }

  uint8_t exact = kNoMode, sameAspect = kNoMode, fallback = kNoMode;
  for (uint32_t mode = 0; mode < gop->mode->maxMode && mode < kNoMode; ++mode) {
    size_t size = 0;
    PoolPtr<GraphicsModeInformation> info;
    const Status queried = gop->QueryMode(gop, mode, &size, Out(info));
    if (Failed(queried) || !info) continue;
    const uint32_t width = info->horizontalResolution, height = info->verticalResolution;
    if (width == nativeWidth && height == nativeHeight) exact = static_cast<uint8_t>(mode);
    if (uint64_t{nativeWidth} * height == uint64_t{nativeHeight} * width) sameAspect = static_cast<uint8_t>(mode);
    if (width == kFallbackWidth && height == kFallbackHeight) fallback = static_cast<uint8_t>(mode);
  }
  const bool known = nativeWidth != 0 && nativeHeight != 0;
  const uint8_t chosen = !known ? fallback : exact != kNoMode ? exact : sameAspect != kNoMode ? sameAspect : fallback;
  if (chosen == kNoMode) return;
  gop->SetMode(gop, chosen);
  peers_.GopClearScreen();
}

Status PostLogoScreen::BgrtInstall(PoolBuffer bmp, int64_t x, int64_t y, bool displayed) {
  auto* acpi = LocateProtocol<AcpiTableProtocol>();
  if (!acpi) return EFI_NOT_FOUND;
  BgrtTable table{};
  std::memcpy(table.header.signature, "BGRT", sizeof(table.header.signature));
  table.header.length = sizeof(BgrtTable);
  table.header.revision = kBgrtRevision;
  CopyUntilNul(table.header.oemId, kBgrtOemId);
  CopyUntilNul(table.header.oemTableId, kBgrtOemTableId);
  table.header.oemRevision = kBgrtOemRevision;
  std::memcpy(table.header.creatorId, kBgrtCreatorId, sizeof(table.header.creatorId));
  table.header.creatorRevision = kBgrtCreatorRevision;
  table.version = kBgrtVersion;
  table.status = displayed ? 1 : 0;
  table.imageType = kBgrtImageBmp;
  table.imageAddress = reinterpret_cast<uintptr_t>(bmp.data());
  table.imageOffsetX = static_cast<uint32_t>(x);
  table.imageOffsetY = static_cast<uint32_t>(y);
  ChecksumSet(table);
  size_t key = 0;
  if (const Status installed = acpi->InstallAcpiTable(acpi, &table, sizeof(table), &key); Failed(installed)) {
    DebugPrint("POST screen: could not publish the boot logo's table: %r", installed);
    return installed;
  }
  DebugPrint("POST screen: published the boot logo's table, the image at %u, %u", table.imageOffsetX,
             table.imageOffsetY);
  if (bgrt_) acpi->UninstallAcpiTable(acpi, bgrtKey_);
  bgrt_ = table;
  bgrtKey_ = key;
  bgrtImage_ = std::move(bmp);
  return EFI_SUCCESS;
}

void PostLogoScreen::BgrtMarkNotDisplayed() {
  auto* acpi = LocateProtocol<AcpiTableProtocol>();
  if (!bgrt_ || !acpi) return;
  bgrt_->status = 0;
  ChecksumSet(*bgrt_);
  if (Failed(acpi->UninstallAcpiTable(acpi, bgrtKey_))) return;
  size_t key = 0;
  if (Succeeded(acpi->InstallAcpiTable(acpi, &*bgrt_, sizeof(BgrtTable), &key))) bgrtKey_ = key;
}

void PostLogoScreen::BgrtRemove() {
  auto* acpi = LocateProtocol<AcpiTableProtocol>();
  if (!bgrt_ || !acpi) return;
  if (Failed(acpi->UninstallAcpiTable(acpi, bgrtKey_))) return;
  bgrt_.reset();
  bgrtImage_ = {};
}
