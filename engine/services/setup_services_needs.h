// What the setup services need of the graphical setup, which owns the dialogs, the edit widget's input state and
// the user-profile page, and of the commits, which load the defaults.
#pragma once

#include "uefi/base.h"
#include "uefi/status.h"
#include "uefi/text.h"

class ServiceDialogs {
 public:
  // The word that the graphical edit widget sets (bit 0 or bit 1) while it hands an event to its handler.
  virtual uint32_t EditInputFlags() = 0;
  // The graphical text-input dialog: the title and prompt from the package (the engine's own without a handle);
  // the entered text goes into `buffer` within `size` bytes.
  virtual Status DlgInputBox(HiiHandle hiiHandle, StringId titleId, StringId promptId, char16_t* buffer,
                             size_t size) = 0;
  // The graphical message box of `type`.
  virtual void DlgMessageBoxText(StringView title, StringView message, uint8_t type) = 0;
  // Rebuilds the list of file systems on USB drives; EFI_UNSUPPORTED when there is none.
  virtual Status UsbFsListScan() = 0;
  virtual size_t UsbFsListCount() = 0;
  virtual void UsbFsListFree() = 0;
  // Frees the previous profile page, builds it again, shows it with `callback` as its callback and runs the
  // modal loop until it ends; then shows the page that was shown before, with its focus.
  virtual void ProfilePageRun(void* callback) = 0;

 protected:
  ~ServiceDialogs() = default;
};

class ServiceDefaults {
 public:
  // Loads the standard defaults into every question, without asking.
  virtual void LoadStandardDefaults() = 0;

 protected:
  ~ServiceDefaults() = default;
};

// Until the graphical setup exists, nothing it owns can be shown: no dialog, no USB list, no profile page.
class NoServiceDialogs final : public ServiceDialogs {
 public:
  uint32_t EditInputFlags() override { return 0; }
  Status DlgInputBox(HiiHandle, StringId, StringId, char16_t*, size_t) override { return EFI_UNSUPPORTED; }
  void DlgMessageBoxText(StringView, StringView, uint8_t) override {}
  Status UsbFsListScan() override { return EFI_UNSUPPORTED; }
  size_t UsbFsListCount() override { return 0; }
  void UsbFsListFree() override {}
  void ProfilePageRun(void*) override {}
};

// The dialogs that the services use: none until the graphical setup attaches its own, and none again once it goes.
class ServiceDialogsLink final : public ServiceDialogs {
 public:
  void Attach(ServiceDialogs* dialogs) { dialogs_ = dialogs ? dialogs : &none_; }

  uint32_t EditInputFlags() override { return dialogs_->EditInputFlags(); }
  Status DlgInputBox(HiiHandle hii, StringId title, StringId prompt, char16_t* buffer, size_t size) override {
    return dialogs_->DlgInputBox(hii, title, prompt, buffer, size);
  }
  void DlgMessageBoxText(StringView title, StringView message, uint8_t type) override {
    dialogs_->DlgMessageBoxText(title, message, type);
  }
  Status UsbFsListScan() override { return dialogs_->UsbFsListScan(); }
  size_t UsbFsListCount() override { return dialogs_->UsbFsListCount(); }
  void UsbFsListFree() override { dialogs_->UsbFsListFree(); }
  void ProfilePageRun(void* callback) override { dialogs_->ProfilePageRun(callback); }

 private:
  NoServiceDialogs none_;
  ServiceDialogs* dialogs_ = &none_;
};
