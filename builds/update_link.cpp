#include "builds/update_link.h"

#include "engine/setup_engine.h"
#include "gui/setup/graphical_setup.h"
#include "gui/view/render_manager.h"
#include "protocols/setup_services.h"
#include "protocols/setup_variables.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "widgets/dialogs/gui_dialogs.h"

UpdateLink::UpdateLink(SetupEngine& engine, GuiSetup& setup, GuiDialogs& dialogs, DialogNeeds& glue)
    : engine_(engine),
      setup_(setup),
      dialogs_(dialogs),
      glue_(glue),
      usb_(engine.image()),
      loader_(engine.image(), UpdateTrustedKey(), &FirmwareDecompressor()),
      utility_(*this),
      shots_(*this) {}

SetupTree& UpdateLink::Tree() { return setup_.Tree(); }
StyleScale UpdateLink::Scale() { return glue_.Scale(); }

bool UpdateLink::LastKeyWasEscape() { return GuiAppGet().KeyRecord().key.scanCode == ScanCode::Escape; }

String UpdateLink::OwnString(StringId id) { return glue_.GetString(nullptr, id).ValueOr(String()); }
void UpdateLink::SetOwnString(StringId id, StringView text) { glue_.UpdateString(id, text); }

// The dialogs return to the page that the tree holds as current; the shown one may be a dialog over it.
SetupTreeNode* UpdateLink::WorkPage() { return Tree().CurrentRoot(); }
GuiItem* UpdateLink::WorkItem() { return Tree().CurrentFocusItem(); }
void UpdateLink::SetWorkPage(SetupTreeNode* page, GuiItem* item) {
  Tree().SetCurrentRoot(page);
  Tree().SetCurrentFocusItem(item);
}
SetupTreeNode* UpdateLink::DisplayedPage() { return Tree().LastShown(); }

bool UpdateLink::MessageBox(StringView title, StringView message, bool yesNo) {
  const String titleText(title);
  const String messageText(message);
  uint8_t chosen = kAnswerRefused;
  if (Failed(dialogs_.DlgMessageBoxText(titleText.c_str(), messageText.c_str(), yesNo ? kBoxYesNo : kBoxOk, &chosen))) {
    return !yesNo;
  }
  return chosen == kAnswerAccepted;
}

void UpdateLink::ModalPass() {
  dialogs_.SetModalSinglePass(true);
  GuiAppGet().RunModalLoop();
  dialogs_.SetModalSinglePass(false);
}

// The cached value is the setup services'; a flash-update or recovery boot runs no setup and has none.
std::optional<uint8_t> UpdateLink::CachedSetupByte(size_t offset) {
  auto* services = LocateProtocol<SetupServicesProtocol>();
  if (!services || !services->SvcFindVariable) return std::nullopt;
  void* buffer = nullptr;
  size_t size = 0;
  if (Failed(services->SvcFindVariable(kPlatformSetupVariable.name, &kPlatformSetupVariable.vendor, &buffer, &size)) ||
      !buffer || offset >= size) {
    return std::nullopt;
  }
  return static_cast<const uint8_t*>(buffer)[offset];
}

Result<Bitmap> UpdateLink::ScreenCopy() { return RenderManager::Get().Frame().Copy(); }
