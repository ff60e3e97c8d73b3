// The boot menu over the engine: the cache, the hand-over's "Enter Setup" choice, the launcher, the passwords (which
// run the before-setup hooks and refuse the menu to the user level), the engine's strings, the post manager's popup
// list and the hook table. The text screen's size belongs to a unit that this driver does not have yet; until it
// comes the menu goes on without it.
#pragma once

#include "engine/boot/order/order_needs.h"
#include "engine/post/post_needs.h"

class SetupEngine;

class EngineBootMenuNeeds final : public BootMenuNeeds {
 public:
  explicit EngineBootMenuNeeds(SetupEngine& engine) : engine_(engine) {}

  Status GuiSetupEnterNotify() override;
  Status VarCacheRebuild() override;
  void TextScreenSizeSet(size_t, size_t) override {}
  bool EnterSetupFlag() const override;
  void SetEnterSetupFlag(bool set) override;
  Status BootLaunchEntry(size_t n) override;
  StringId EntryNameString(StringView name) override;
  Status PopupSelect(StringId title, StringId help, std::span<ControlPopupItem> items, uint16_t& chosen) override;
  void BootMenuHotKey() override;

 private:
  SetupEngine& engine_;
};

// While the graphical setup is not built into this driver, the hand-over's way into setup serves the boot menu: a
// boot-menu request runs the menu, and any other request finds no setup.
class BootMenuSetupEntry final : public PostSetupEntry {
 public:
  explicit BootMenuSetupEntry(SetupEngine& engine) : engine_(engine) {}

  Status GuiSetupRun() override;

 private:
  SetupEngine& engine_;
};
