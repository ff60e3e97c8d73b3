#include "builds/update_link.h"

#include "engine/setup_engine.h"
#include "gui/setup/graphical_setup.h"
#include "gui/view/render_manager.h"
#include "protocols/setup_services.h"
#include "protocols/setup_variables.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "update/flash_page.h"
#include "update/net/cable_protocol.h"
#include "update/net/net_records.h"
#include "update/net/pppoe_protocol.h"
#include "widgets/dialogs/gui_dialogs.h"

UpdateLink::UpdateLink(SetupEngine& engine, GuiSetup& setup, GuiDialogs& dialogs, DialogNeeds& glue)
    : engine_(engine),
      setup_(setup),
      dialogs_(dialogs),
      glue_(glue),
      usb_(engine.image()),
      loader_(engine.image(), UpdateTrustedKey(), &FirmwareDecompressor()),
      utility_(*this),
      shots_(*this),
      popup_(*this),
      internet_(*this, popup_, InetDefaultServerSettings()) {
  popup_.Attach(internet_);
}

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

InternetUpdateNeeds::NetClient UpdateLink::NetClientRecords() {
  return {.dns = &NetDnsRecord(),
          .http = &NetHttpRecord(),
          .pppoe = &NetPppoeRecord(),
          .cable = &NetCableRecord(),
          .download = &NetDownloadRecord(),
          .addresses = &NetSharedAddresses(),
          .pppoeEnd = NetPppoeServiceEnd};
}

Handle UpdateLink::ImageHandle() { return engine_.image(); }

// The version that the update page shows for the running firmware, its two parts read as one decimal number; 0
// when the resident driver gives none, so that any image on the server counts as newer.
uint64_t UpdateLink::RunningFirmwareVersion() {
  const std::optional<FlashImageInfo> running = FlashInstalledInfo();
  if (!running) return 0;
  uint64_t version = 0;
  for (const char digit : running->versionMajor + running->versionMinor) {
    if (digit >= '0' && digit <= '9') version = version * 10 + static_cast<uint64_t>(digit - '0');
  }
  return version;
}

void UpdateLink::SetInternetButtonOnline(bool online) {
  SetOwnString(Str::FlashInternetButton, OwnString(online ? Str::InetButtonOnline : Str::InetButtonOffline));
  if (SetupTreeNode* button = utility_.Page().Find(flash_page::InternetButton)) Tree().UpdateContent(*button);
}

bool UpdateLink::ConfirmNetworkStackEnable() {
  return MessageBox(OwnString(Str::InetUpdateTitle), OwnString(Str::InetEnableNetwork), true);
}

void UpdateLink::ShowNetworkStackFailed() {
  MessageBox(OwnString(Str::InetUpdateTitle), OwnString(Str::InetNetworkEnableFailed), false);
}

void UpdateLink::ShowWorkPage() { Tree().ShowPage(WorkPage(), nullptr); }
