// The door between the setup engine and the graphical setup. When the POST hand-over decides to enter setup it runs
// `GuiSetupRun`: the graphical setup takes the Graphics Output Protocol and the platform pointer, picks the first
// 1024-wide mode and the screen's factors, builds the root views, the cursor and the fixed pages, shows the post
// manager's boxes graphically, runs the boot menu, the update utility or normal setup, and enters the main loop.
// When the loop ends it clears the screen, lets go of everything it took, frees the engine's parsed data and resets
// the machine when a reset was asked for. Without Graphics Output or without the pointer protocol it answers
// EFI_NOT_FOUND at once, and the hand-over boots.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/post/post_needs.h"
#include "gui/app/key_actions.h"
#include "gui/app/pointer_object.h"
#include "gui/app/tree_link.h"
#include "gui/kit/ref.h"
#include "gui/needs/pages.h"
#include "gui/needs/update.h"
#include "gui/needs/widgets.h"
#include "gui/overlay/gop_overlay.h"
#include "gui/setup/screen_mode.h"
#include "gui/setup/setup_tree_links.h"
#include "gui/view/view.h"
#include "protocols/image_source.h"
#include "protocols/post_manager.h"

class SetupEngine;

// What the layers above the framework hand to the entry; each is null until its layer joins the driver, and the
// steps that need it are then left out.
struct GuiSetupParts {
  GuiWidgetNeeds* widgets = nullptr;
  TreeWidgetFactory* treeWidgets = nullptr;
  OverlayWindowFactory* overlayWindows = nullptr;
  GuiPageNeeds* pages = nullptr;
  GuiUpdateNeeds* update = nullptr;
};

// The HOB boot modes that open the update utility in place of normal setup.
inline constexpr uint32_t kBootModeFlashUpdate = 0x12;
inline constexpr uint32_t kBootModeRecovery = 0x20;

// The tab that every entry into setup opens the Advanced page on.
inline constexpr FormId kStartTabForm = 10004;
// The byte of the platform's Setup variable that opens setup on the Brisk page.
inline constexpr size_t kSetupStartInBriskMode = 457;

class GuiSetup final : public PostSetupEntry, SetupScreenLink, DeferredPageShow {
 public:
  GuiSetup(SetupEngine& engine, GuiSetupParts parts = {});
  GuiSetup(const GuiSetup&) = delete;
  ~GuiSetup();

  Status GuiSetupRun() override;
  // EFI_NOT_FOUND without Graphics Output or the pointer protocol; the failure of the first entry's load; otherwise
  // the setup ran, and success.
  Status GuiSetupStart();
  // Normal setup: the first entry loads the forms and the variable cache, every entry shows the start page. A
  // failed load is undone and returned, and setup does not run on without its forms.
  Status GuiSetupEnter();
  // One page back: the parent of the current engine page, else the "quit without saving" question.
  Status GuiReshowCurrentPage();

  // Switches the graphics overlay's window on or off; its component's absence is returned.
  Status GopOverlayToggle();
  // Before the exit page: the overlay's component is hidden, and the language of the first entry comes back.
  void GuiPrepareExitMenu();
  // After the language changed, on the main loop's next turn: every page reads its values again, and the Advanced
  // page is shown with the item that its handlers activated last.
  void RunIfRequested() override;
  TreeAppNeeds& TreeApp() { return treeLink_; }
  SetupTree& Tree() { return tree_.Tree(); }
  GuiSetupTree& TreeLinks() { return tree_; }
  SetupEngine& Engine() { return engine_; }
  GuiPageNeeds* Pages() { return parts_.pages; }
  GuiUpdateNeeds* Update() { return parts_.update; }
  // The current language becomes the one that leaving through the exit page puts back.
  void LanguageSnapshotTake();
  GopOverlay* Overlay() { return overlay_ ? &*overlay_ : nullptr; }

  const GuiScreenGeometry& Geometry() const { return geometry_; }
  bool Entered() const { return entered_; }
  CView* PageHolderView() const { return pageHolder_.Get(); }
  // Byte 9 of the board's item switches, read at every entry; the Brisk and Advanced pages read it.
  uint8_t BoardItemSwitch() const { return boardItemSwitch_; }
  GuiPointerObject* Pointer() { return pointer_ ? &*pointer_ : nullptr; }
  // Every cached variable as the first entry of this hand-over loaded it, by variable index: what the change list
  // compares with. Empty before that entry.
  std::span<const std::vector<uint8_t>> SetupPrevValues() const {
    if (!previousValues_) return {};
    return *previousValues_;
  }

 private:
  // What the setup tree asks of the application object, with the entry's page holder and the graphics overlay.
  class TreeLink final : public ApplicationTreeLink {
   public:
    TreeLink(GuiSetup& setup, GuiApplication& app, TimerManager& timers)
        : ApplicationTreeLink(app, timers), setup_(setup) {}
    CView* PageHolderView() override { return setup_.PageHolderView(); }
    bool OverlayEnabled() override { return setup_.overlay_ && setup_.overlay_->Active(); }
    void OverlayToggle() override { setup_.GopOverlayToggle(); }
    void OverlayToFront() override {
      if (CView* window = setup_.overlay_ ? setup_.overlay_->WindowView() : nullptr) window->BringToFront();
    }

   private:
    GuiSetup& setup_;
  };

  // The five post-manager members that the graphical boxes take over while the main loop runs.
  struct PostMembers {
    decltype(PostManagerProtocol::PostMsgBox) msgBox;
    decltype(PostManagerProtocol::PostProgressBarInit) progressBarInit;
    decltype(PostManagerProtocol::PostProgressBarStep) progressBarStep;
    decltype(PostManagerProtocol::PostControlPopup) controlPopup;
    decltype(PostManagerProtocol::PostProgressBox) progressBox;
  };

  void PointerTake(OwnPointerProtocol& pointer);

  // ---- SetupScreenLink: the screen and the pointer around a boot started from a page.
  ScreenResolution CurrentResolution() override;
  void SetClosestMode(ScreenResolution resolution) override;
  void ScreenSave() override;
  void ScreenRestore() override;
  void PointerHandOver() override;
  void PointerTakeBack() override;
  bool PointerInUse() override;
  Status GuiSetupMain();
  Status ViewsBuild();
  void FixedPagesBuild();
  // The black page that every entry shows first, behind the boot popup and the dialogs.
  void BlankPageBuild();
  // Gives a fixed page that was just built its widgets and their attributes.
  void FixedPageWidgets(SetupTreeNode* root);
  void PostMembersSwap();
  void PostMembersRestore();
  void GuiBootMenuRun();
  Status FirstEntryLoad();
  // Every entry: the Advanced page on its start tab, or the Brisk page when the Setup variable asks for it.
  void StartPageShow();
  bool StartInBriskMode();
  void ScreenClear();
  void GuiSetupCleanup();
  void ResetIfRequired();

  SetupEngine& engine_;
  GuiSetupParts parts_;
  GuiApplication& app_;
  EngineKeyActions keyActions_;
  TreeLink treeLink_;
  GuiSetupTree tree_;
  GuiScreenGeometry geometry_;
  GraphicsOutputProtocol* gop_ = nullptr;
  std::optional<GuiPointerObject> pointer_;
  std::optional<GopOverlay> overlay_;
  ImageSourceProtocol* images_ = nullptr;
  WeakRef<CView> pageHolder_;
  std::unique_ptr<SetupTreeNode> blankPage_;
  PostManagerProtocol* postManager_ = nullptr;
  std::optional<PostMembers> textMembers_;
  uint8_t boardItemSwitch_ = 0;
  // The forms and the variable cache were loaded by a first entry of this hand-over.
  bool entered_ = false;
  // A copy of every cached variable as the first entry loaded it: what the change list compares with.
  std::optional<std::vector<std::vector<uint8_t>>> previousValues_;
  // The platform language when setup was first entered, which leaving through the exit page puts back.
  std::optional<std::string> entryLanguage_;
};
