// The widget gallery's application: it takes the screen and the platform pointer as the graphical setup does, shows
// the gallery page and runs the main loop until Escape, then gives everything back.
#include "builds/gallery/gallery_main.h"

#include <optional>

#include "builds/gallery/widget_gallery.h"
#include "gui/app/application.h"
#include "gui/app/pointer_object.h"
#include "gui/files/file_stream.h"
#include "gui/kit/glyph_cache.h"
#include "gui/setup/screen_mode.h"
#include "gui/setup/screen_views.h"
#include "gui/text/builtin_font.h"
#include "gui/text/font_table.h"
#include "gui/view/screen.h"
#include "protocols/image_source.h"
#include "protocols/own_pointer.h"
#include "uefi/debug.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"

namespace {

constexpr uint32_t kPointerReportAll = kPointerReportPosition | kPointerReportButtons;

// The screen, the pointer and the pictures, held for the gallery's run and given back at its end.
class GallerySession {
 public:
  GallerySession(GraphicsOutputProtocol& gop, OwnPointerProtocol& pointer, Handle image)
      : app_(GuiAppGet()), pointer_(pointer) {
    GuiGopSetMode1024(gop);
    geometry_ = GuiScreenGeometryOf(gop.mode->info->horizontalResolution, gop.mode->info->verticalResolution);
    GuiScreen::Get().Attach(gop);
    pointer.SetScreenArea(&pointer, 0, 0, geometry_.width, geometry_.height);
    pointer.SetReportMask(&pointer, kPointerReportAll);
    pointer.SetCursorMode(&pointer, PointerCursorMode::Visible);
    pointerObject_.emplace(pointer, geometry_.width, geometry_.height);
    app_.SetPointerDevice(&*pointerObject_);
    app_.FindInputs();
    FileLayerGet().Attach(image, GuiBuiltInFont());
    images_ = LocateProtocol<ImageSourceProtocol>();
    if (images_) images_->OpenSet(&kSetupImageSetGuid);
  }
  ~GallerySession() {
    GuiScreenViewsTearDown(app_, built_);
    if (images_) images_->CloseSet(&kSetupImageSetGuid);
    pointer_.Release(&pointer_);
    app_.SetPointerDevice(nullptr);
    GuiReleaseFonts();
    GlyphCachePurge();
    GuiScreen::Get().Detach();
  }

  Status Run() {
    CView* pageHolder = TRY(GuiScreenViewsBuild(app_, geometry_));
    built_ = true;
    GuiLoadFonts(HandlesWith(FirmwareVolume2Protocol::kGuid));
    WidgetGallery gallery(*pageHolder, app_);
    app_.RunMainLoop();
    DebugPrint("gallery: done");
    return EFI_SUCCESS;
  }

 private:
  GuiApplication& app_;
  OwnPointerProtocol& pointer_;
  GuiScreenGeometry geometry_;
  std::optional<GuiPointerObject> pointerObject_;
  ImageSourceProtocol* images_ = nullptr;
  bool built_ = false;
};

}  // namespace

Status WidgetGalleryMain(Handle image, SystemTable*) {
  auto* gop = LocateProtocol<GraphicsOutputProtocol>();
  auto* pointer = LocateProtocol<OwnPointerProtocol>();
  if (!gop || !gop->mode || !gop->mode->info || !pointer) {
    DebugPrint("gallery: no graphics output or no pointer");
    return EFI_NOT_FOUND;
  }
  GallerySession session(*gop, *pointer, image);
  return session.Run();
}
