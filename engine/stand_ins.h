// The least that the engine's units need of parts that the driver does not have yet: the boot and driver options,
// legacy boot, the graphical setup and its boxes. Each answers as a setup without that part would, and says nothing
// it cannot know; the unit that owns the interface replaces it.
#pragma once

#include "engine/variables/legacy_devices.h"
#include "engine/variables/order_options.h"
#include "engine/variables/variable_hooks.h"
#include "forms/expressions/access_level.h"
#include "forms/expressions/check_messages.h"
#include "forms/expressions/text_collation.h"
#include "forms/parser/dynamic_page_view.h"
#include "forms/parser/unrecoverable_error_box.h"

// No boot or driver option is known yet: nothing is switched off, and a row's new value is written into the cached
// image as it stands.
class NoBootOptions final : public OrderOptions {
 public:
  size_t OptionCount(OrderKind) const override { return 0; }
  bool OptionSwitchedOff(OrderKind, uint16_t) const override { return false; }
  uint16_t OrderDisabledMarker(OrderKind) const override { return kDisabledMarker; }
  Result<PoolBuffer> BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override;
  Result<PoolBuffer> DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override;
  Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override;

 private:
  static constexpr uint16_t kDisabledMarker = 0x8000;
};

// The platform has no legacy BIOS, so there is no BBS table.
class NoLegacyBios final : public LegacyDevices {
 public:
  bool BbsTableAvailable() const override { return false; }
  bool IsUsbDevice(uint16_t) const override { return false; }
};

// What the graphical setup would be told: the page to redraw, and that a reset is due when setup ends.
class SetupStateMarks final : public SetupStateFlags {
 public:
  void MarkPageForRedraw() override { redrawPending = true; }
  void SetResetPending() override { resetPending = true; }

  bool redrawPending = false;
  bool resetPending = false;
};

// Without the graphical setup the box cannot be shown, so the parser writes its message to the console.
class NoErrorBox final : public UnrecoverableErrorBox {
 public:
  Status Show(StringView, StringView, uint32_t) override { return EFI_UNSUPPORTED; }
};

// Without the graphical setup no page is shown and outside form sets hang from the root page.
class NoGraphicalSetup final : public DynamicPageView {
 public:
  PageIndex DesignatedParentPage() override { return kRootPage; }
  void PageRowBuild(PageIndex) override {}
  void PageRowRemove(PageIndex) override {}
  std::optional<PageIndex> ShownPage() override { return std::nullopt; }
  void PageShow(PageIndex) override {}
  void TreeRebindPages() override {}
};

// Without setup passwords every user may do everything.
class NoPasswords final : public AccessLevelSource {
 public:
  AccessLevel Granted() const override { return AccessLevel::Administrator; }
};

// Without the graphical setup a check's message cannot be shown.
class NoMessageBox final : public CheckMessages {
 public:
  bool Show(const CheckMessage&) override { return false; }
};

// Case folding of the Latin letters; matching with wildcards needs the firmware's collation, which is not reached
// yet.
class LatinCollation final : public TextCollation {
 public:
  Result<bool> MetaiMatch(StringView, StringView) override { return EFI_UNSUPPORTED; }
  Status ToLower(String& text) override;
  Status ToUpper(String& text) override;
};
