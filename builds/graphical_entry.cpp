#include "builds/graphical_entry.h"

#include "gui/setup/engine_text.h"
#include "gui/view/render_manager.h"
#include "uefi/debug.h"

GraphicalSetup::GraphicalSetup(SetupEngine& engine)
    : engine_(engine),
      setup_(engine, GuiSetupParts{.widgets = &dialogs_,
                                   .treeWidgets = &widgets_,
                                   .overlayWindows = &overlayWindows_,
                                   .pages = &pages_,
                                   .update = &update_}),
      passwords_(engine, setup_.Tree()),
      dialogs_(*this, passwords_),
      pages_(engine, setup_, dialogs_, &dialogs_.Input()),
      editors_(dialogs_.Confirm(), setup_.Tree(), &setup_),
      update_(engine, setup_, dialogs_, *this) {
  EditorNeedsInstall(&editors_);
  engine_.ServiceDialogsAttach(this);
}

GraphicalSetup::~GraphicalSetup() {
  engine_.ServiceDialogsAttach(nullptr);
  if (EditorNeedsGet() == &editors_) EditorNeedsInstall(nullptr);
}

StyleScale GraphicalSetup::Scale() {
  const GuiScreenGeometry& geometry = setup_.Geometry();
  return {geometry.scale.x, geometry.scale.y};
}

Result<String> GraphicalSetup::GetString(HiiHandle hii, StringId id) {
  return engine_.strings().HiiGetStringPlatformLang(hii ? hii : engine_.engineHiiHandle(), id);
}

StringId GraphicalSetup::UpdateString(StringId id, StringView text) { return EngineTextSet(engine_, id, text); }

void GraphicalSetup::PointerVisible(bool visible) {
  if (CView* cursor = RenderManager::Get().CursorView()) cursor->SetVisible(visible);
}

void GraphicalSetup::ConfirmAction(uint32_t action, bool accepted) {
  if (GuiPageNeeds* pages = setup_.Pages()) {
    pages->ConfirmAction(action, accepted);
    return;
  }
  DebugPrint("Setup: no page takes the confirmed action %u", action);
}

Status GraphicalSetup::DlgInputBox(HiiHandle hii, StringId title, StringId prompt, char16_t* buffer, size_t size) {
  return dialogs_.Input().DlgInputBox(hii, title, prompt, std::span<char16_t>(buffer, size / sizeof(char16_t)));
}

void GraphicalSetup::DlgMessageBoxText(StringView title, StringView message, uint8_t type) {
  dialogs_.DlgMessageBoxText(String(title).c_str(), String(message).c_str(), type, nullptr);
}

// The launcher found the USB drives; the page lists them, and the driver's callback owns the profiles' content.
void GraphicalSetup::ProfilePageRun(void* callback) {
  pages_.Profiles().ProfilePageRun(reinterpret_cast<ProfileCallback>(callback));
  pages_.Usb().UsbFsListFree();
}
