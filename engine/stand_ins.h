// The least that the engine's units need of parts that the driver does not have yet: the graphical setup and its
// boxes, the passwords' reach and the firmware's collation. Each answers as a setup without that part would, and says
// nothing it cannot know; the unit that owns the interface replaces it.
#pragma once

#include <vector>

#include "engine/variables/variable_hooks.h"
#include "forms/browser/send_form_needs.h"
#include "forms/config/callback_needs.h"
#include "forms/expressions/check_messages.h"
#include "forms/expressions/text_collation.h"
#include "forms/parser/dynamic_page_view.h"
#include "forms/parser/unrecoverable_error_box.h"
#include "forms/screen/blt_image.h"

// What the graphical setup would be told: the page to redraw. That a reset is due when setup ends goes to the
// flag that saving keeps, once the engine has connected it.
class SetupStateMarks final : public SetupStateFlags {
 public:
  void MarkPageForRedraw() override { redrawPending = true; }
  void SetResetPending() override {
    if (resetRequired) *resetRequired = true;
  }

  bool redrawPending = false;
  bool* resetRequired = nullptr;
};

// A build without image decoders draws no POST images: every file is refused.
class NoImageDecoders final : public ImageDecoders {
 public:
  Result<BltImage> ImageBmpToBlt(Bytes) override { return EFI_UNSUPPORTED; }
  Result<BltImage> ImageJpegToBlt(Bytes) override { return EFI_UNSUPPORTED; }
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

// A driver's requests of the page it was called from go to the graphical setup while it runs. Without it there is no
// dialog to confirm a request and no page shown: the root page is the current one, and a request to show it again
// fails.
class PageActionsLink final : public BrowserPageActions {
 public:
  void SetTarget(BrowserPageActions* target) { target_ = target; }

  void ActionResetWithoutSaving() override {
    if (target_) target_->ActionResetWithoutSaving();
  }
  void ActionSaveAndExit() override {
    if (target_) target_->ActionSaveAndExit();
  }
  void ActionExitWithoutSaving() override {
    if (target_) target_->ActionExitWithoutSaving();
  }
  Status GuiReshowCurrentPage() override { return target_ ? target_->GuiReshowCurrentPage() : EFI_UNSUPPORTED; }
  PageIndex CurrentPage() const override { return target_ ? target_->CurrentPage() : kRootPage; }

 private:
  BrowserPageActions* target_ = nullptr;
};
