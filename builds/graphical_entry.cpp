#include "builds/graphical_entry.h"

#include "gui/setup/engine_text.h"
#include "gui/view/render_manager.h"
#include "uefi/debug.h"

GraphicalSetup::GraphicalSetup(SetupEngine& engine)
    : engine_(engine),
      setup_(engine,
             GuiSetupParts{
                 .widgets = &dialogs_, .treeWidgets = &widgets_, .overlayWindows = &overlayWindows_, .pages = &pages_}),
      passwords_(engine, setup_.Tree()),
      dialogs_(*this, passwords_),
      pages_(engine, setup_, dialogs_),
      editors_(dialogs_.Confirm(), setup_.Tree(), &setup_) {
  EditorNeedsInstall(&editors_);
}

GraphicalSetup::~GraphicalSetup() {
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
