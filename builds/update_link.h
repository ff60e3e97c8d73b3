// The update utility and the screenshots in this driver: the one list of USB drives that both use, the loader of
// the update drivers that capsules carry (checked against the key that the build trusts), the utility's Internet
// path with its network popup, and what they need of the graphical setup: its tree, its strings, its message boxes
// and its modal loop. Through `GuiUpdateNeeds` the graphical entry and the action table open the utility, and F12
// takes a screenshot.
#pragma once

#include "gui/needs/update.h"
#include "pages/usb/screenshot.h"
#include "update/flash_utility.h"
#include "update/internet/internet_popup.h"
#include "update/internet/internet_update.h"

class SetupEngine;
class GuiSetup;
class GuiDialogs;
class DialogNeeds;

// The DER public key that update drivers must be signed with.
Bytes UpdateTrustedKey();

class UpdateLink final : public GuiUpdateNeeds,
                         FlashUtilityNeeds,
                         ScreenshotNeeds,
                         InternetUpdateNeeds,
                         InternetPopupNeeds {
 public:
  UpdateLink(SetupEngine& engine, GuiSetup& setup, GuiDialogs& dialogs, DialogNeeds& glue);
  UpdateLink(const UpdateLink&) = delete;

  void FlashUtilityEnter() override { (void)utility_.FlashUtilityEnter(); }
  void ScreenshotHotKey() override { shots_.ScreenshotHotKey(); }
  FlashUtility& Utility() { return utility_; }

 private:
  // ---- Both.
  SetupTree& Tree() override;
  StyleScale Scale() override;
  UsbFiles& Usb() override { return usb_; }
  bool LastKeyWasEscape() override;
  String OwnString(StringId id) override;
  GuiItem* WorkItem() override;
  void ModalPass() override;

  // ---- FlashUtilityNeeds.
  Status FlashLoadCapsuleDriver(Bytes image) override { return loader_.FlashLoadCapsuleDriver(image); }
  void FlashRestoreResidentDriver() override { loader_.Restore(); }
  SetupTreeNode* WorkPage() override;
  void SetWorkPage(SetupTreeNode* page, GuiItem* item) override;
  void SetOwnString(StringId id, StringView text) override;
  bool MessageBox(StringView title, StringView message, bool yesNo) override;
  std::optional<uint8_t> CachedSetupByte(size_t offset) override;
  bool InetUpdateEnableNetworkStack() override { return internet_.InetUpdateEnableNetworkStack(); }
  void InetUpdateSelectServer() override { internet_.InetUpdateSelectServer(); }
  void InetUpdateLeave() override { internet_.InetUpdateLeave(); }
  void ResetCold() override { FlashResetMachine(); }

  // ---- ScreenshotNeeds.
  SetupTreeNode* DisplayedPage() override;
  Result<Bitmap> ScreenCopy() override;
  void MessageOk(StringView title, StringView message) override { MessageBox(title, message, false); }

  // ---- InternetUpdateNeeds.
  NetClient NetClientRecords() override;
  Handle ImageHandle() override;
  String Text(StringId id) override { return OwnString(id); }
  uint64_t RunningFirmwareVersion() override;
  void SetInternetButtonOnline(bool online) override;
  bool ConfirmNetworkStackEnable() override;
  void ShowNetworkStackFailed() override;
  Status FlashCheckAndWrite(Bytes image, StringView headline) override {
    return utility_.FlashCheckAndWrite(image, headline);
  }

  // ---- InternetPopupNeeds.
  DialogNeeds& Dialogs() override { return glue_; }
  void ShowWorkPage() override;

  SetupEngine& engine_;
  GuiSetup& setup_;
  GuiDialogs& dialogs_;
  DialogNeeds& glue_;
  UsbFiles usb_;
  UpdateDriverLoader loader_;
  FlashUtility utility_;
  Screenshots shots_;
  InternetPopup popup_;
  InternetUpdate internet_;
};
