// The way of the POST hand-over into the graphical setup, and what the graphical setup is made of in this driver:
// the framework's entry, the widget library's widgets, overlay windows and dialogs, and the glue that gives the
// dialogs the setup tree, the program's strings and the cursor. The engine is made before the setup that runs on
// it, so the hand-over is given this link, which makes the graphical setup over the driver's engine on its first use.
#pragma once

#include <memory>
#include <optional>

#include "builds/update_link.h"
#include "engine/post/post_needs.h"
#include "engine/services/setup_services_needs.h"
#include "gui/setup/graphical_setup.h"
#include "pages/setup_pages.h"
#include "widgets/base/widget_table.h"
#include "widgets/dialogs/engine_passwords.h"
#include "widgets/dialogs/gui_dialogs.h"
#include "widgets/editors/setup_editor_needs.h"
#include "widgets/overlay/overlay_window_widget.h"

class GraphicalSetup final : DialogNeeds, ServiceDialogs {
 public:
  explicit GraphicalSetup(SetupEngine& engine);
  GraphicalSetup(const GraphicalSetup&) = delete;
  GraphicalSetup& operator=(const GraphicalSetup&) = delete;
  ~GraphicalSetup();

  GuiSetup& Setup() { return setup_; }
  GuiDialogs& Dialogs() { return dialogs_; }
  UpdateLink& Update() { return update_; }

 private:
  // ---- DialogNeeds.
  SetupTree& Tree() override { return setup_.Tree(); }
  GuiApplication& App() override { return GuiAppGet(); }
  StyleScale Scale() override;
  Result<String> GetString(HiiHandle hii, StringId id) override;
  StringId UpdateString(StringId id, StringView text) override;
  PageOwnValues& OwnValues() override { return setup_.TreeLinks().OwnValues(); }
  void PointerVisible(bool visible) override;
  void ConfirmAction(uint32_t action, bool accepted) override;

  // ---- ServiceDialogs: what other drivers inside setup reach through the setup services.
  uint32_t EditInputFlags() override { return 0; }
  Status DlgInputBox(HiiHandle hii, StringId title, StringId prompt, char16_t* buffer, size_t size) override;
  void DlgMessageBoxText(StringView title, StringView message, uint8_t type) override;
  Status UsbFsListScan() override { return pages_.Usb().UsbFsListScan(); }
  size_t UsbFsListCount() override { return pages_.Usb().List().UsbCount(); }
  void UsbFsListFree() override { pages_.Usb().UsbFsListFree(); }
  void ProfilePageRun(void* callback) override;

  SetupEngine& engine_;
  WidgetFactory widgets_;
  OverlayWindows overlayWindows_;
  // The dialogs are made after the setup, which only keeps their address until it runs.
  GuiSetup setup_;
  EnginePasswords passwords_;
  GuiDialogs dialogs_;
  // The pages are made after the dialogs that they open; the setup only keeps their address until it runs.
  SetupPages pages_;
  // The editors' range errors and on-screen input.
  SetupEditorNeeds editors_;
  // The update utility and the screenshots, over the setup and its dialogs.
  UpdateLink update_;
};

class GraphicalSetupEntry final : public PostSetupEntry {
 public:
  explicit GraphicalSetupEntry(std::unique_ptr<SetupEngine>& engine) : engine_(engine) {}

  Status GuiSetupRun() override {
    if (!engine_) return EFI_NOT_READY;
    if (!setup_) setup_ = std::make_unique<GraphicalSetup>(*engine_);
    return setup_->Setup().GuiSetupRun();
  }
  // Before the engine goes.
  void Forget() { setup_.reset(); }

 private:
  std::unique_ptr<SetupEngine>& engine_;
  std::unique_ptr<GraphicalSetup> setup_;
};
