// The graphical setup's entry: the mode it picks and the factors it derives, no setup without the pointer, the
// screen that comes up with the cursor in the middle and follows the pointer, and what leaving gives back.
#include "gui/setup/graphical_setup.h"

#include <gtest/gtest.h>

#include <functional>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "gui/app/application.h"
#include "gui/text/font_table.h"
#include "gui/time/clock.h"
#include "gui/view/render_manager.h"
#include "tests/host/gui/setup/setup_fixture.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"

namespace {

using Resolution = HostGraphics::Resolution;
using setup_fixture::FakePointer;
using setup_fixture::Turns;

TEST(ScreenGeometry, TheDesignSizeKeepsExactFactorsAndAnotherScalesBoth) {
  const GuiScreenGeometry design = GuiScreenGeometryOf(1024, 768);
  EXPECT_EQ(design.scale.x, 1.0);
  EXPECT_EQ(design.scale.y, 1.0);
  const GuiScreenGeometry large = GuiScreenGeometryOf(1280, 1024);
  // 1280 / 1024 is exactly 1.25 in binary and can be compared for equality. 1024 / 768 has no
  // exact form, so it is compared as a float with a tolerance.
  EXPECT_EQ(large.scale.x, 1.25);
  EXPECT_FLOAT_EQ(static_cast<float>(large.scale.y), 1024.0f / 768.0f);
  // A 1024-wide mode of another height scales only the height.
  const GuiScreenGeometry wide = GuiScreenGeometryOf(1024, 600);
  EXPECT_EQ(wide.scale.x, 1.0);
  EXPECT_FLOAT_EQ(static_cast<float>(wide.scale.y), 600.0f / 768.0f);
}

// The widget library's boxes, counting what reaches them.
class FakeBoxes final : public GuiWidgetNeeds {
 public:
  // Leaves the caller's choice untouched. Only the count shows that a message box call was routed
  // here.
  Status DlgMessageBoxText(const char16_t*, const char16_t*, uint8_t, uint8_t*) override {
    ++messages;
    return EFI_SUCCESS;
  }
  // Answers with 1, which differs from the 0 a test starts with, so the value shows that the call
  // got here and its result got back.
  Status GuiPostPopupSelect(HiiHandle, StringId, StringId, ControlPopupItem*, uint16_t, uint16_t* index) override {
    *index = 1;
    return EFI_SUCCESS;
  }
  Status GuiPostProgress(uint8_t, const char16_t*, const char16_t*, const char16_t*, uint64_t, void**,
                         BoxKeyRecord*) override {
    return EFI_SUCCESS;
  }
  // The four builders share one counter, so a test sees how many builds there were but not which.
  void DlgConfirmBuild() override { ++built; }
  void DlgPasswordBuild() override { ++built; }
  void DlgPopupListBuild() override { ++built; }
  void DlgProgressBuild() override { ++built; }
  SetupTreeNode* DlgConfirmRoot() override { return nullptr; }
  SetupTreeNode* DlgPasswordRoot() override { return nullptr; }
  SetupTreeNode* DlgPopupListRoot() override { return nullptr; }
  void DlgConfirmSetup(const MsgBoxRecord&, uint32_t) override {}
  bool ModalSinglePass() const override { return false; }
  bool SlideIdle() const override { return true; }
  bool DialogModal() const override { return false; }
  void ModalQuit() override {}
  void PasswordDialogOpen(const GuiItem&) override {}
  void PasswordTypeChar(const GuiItem&, char16_t, bool) override {}
  void PopupListRebuild(const GuiItem&) override {}
  void PopupListClearItems() override {}

  int messages = 0;
  int built = 0;
};

// Serves mainly as an address to compare with. Its failure status also makes a call that still
// ends up here visible to a test that expects success.
Status EFIAPI TextMsgBox(const char16_t*, const char16_t*, uint8_t, uint8_t*) { return EFI_UNSUPPORTED; }

class GraphicalSetupTest : public testing::Test {
 protected:
  // Not black, so the picture from before setup can be told from the black screen that setup
  // leaves behind.
  static constexpr BltPixel kPainted{.blue = 0x40, .green = 0x30, .red = 0x20, .reserved = 0};

  GraphicalSetupTest() {
    ClockUseSource(nullptr);
    HostConsoles::Of(firmware_).Unplug(Console::Display);
    // The application is global and calls turns_ from its main loop; this is how test steps run
    // while GuiSetupStart has not yet returned.
    GuiAppGet().SetDeferredPageShow(&turns_);
  }
  // The application outlives the fixture, so it must drop the pointer to turns_ before that member
  // is destroyed.
  ~GraphicalSetupTest() override { GuiAppGet().SetDeferredPageShow(nullptr); }

  void WithDisplay(std::span<const Resolution> modes) {
    // Replaces the display of an earlier call, then paints all of it, so that later captures show
    // whether setup has drawn.
    display_.emplace(modes);
    BltPixel paint = kPainted;
    GraphicsOutputProtocol& gop = display_->protocol();
    gop.Blt(&gop, &paint, BltOperation::VideoFill, 0, 0, 0, 0, display_->width(), display_->height(), 0);
  }
  // The protocol stays installed as long as the guard in pointerProtocol_ lives. Tests of a
  // missing pointer simply don't call this.
  void WithPointer() { pointerProtocol_ = *InstalledProtocol::Install(pointer_.protocol()); }

  // Compares the three colours and ignores the reserved byte. Each match adds 1, as a bool
  // converts to 0 or 1.
  size_t Count(const BltPixel& colour) {
    size_t count = 0;
    for (const BltPixel& pixel : display_->Capture().pixels) {
      count += pixel.blue == colour.blue && pixel.green == colour.green && pixel.red == colour.red;
    }
    return count;
  }
  bool ScreenIs(const BltPixel& colour) { return Count(colour) == size_t{display_->width()} * display_->height(); }

  // Declared first and so destroyed last, after the installed protocol and everything else in the
  // fixture.
  HostFirmware firmware_;
  BuildConfiguration build_{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine_{nullptr, build_};
  GuiSetup setup_{engine_};
  std::optional<HostGraphics> display_;
  FakePointer pointer_;
  InstalledProtocol pointerProtocol_;
  Turns turns_;
};

TEST_F(GraphicalSetupTest, WithoutThePointerProtocolNothingIsDrawnAndTheCallerBoots) {
  WithDisplay(HostGraphics::kMachineModes);
  EXPECT_EQ(setup_.GuiSetupStart(), EFI_NOT_FOUND);
  // Every pixel still has the painted colour, so the attempt ended before anything was drawn.
  EXPECT_TRUE(ScreenIs(kPainted));
  EXPECT_EQ(GuiAppGet().GetPointerDevice(), nullptr);
  EXPECT_EQ(RenderManager::Get().RootView(), nullptr);
}

TEST_F(GraphicalSetupTest, WithoutGraphicsOutputThereIsNoSetup) {
  WithPointer();
  EXPECT_EQ(setup_.GuiSetupStart(), EFI_NOT_FOUND);
  // The area is still the default one, so the pointer was not given a screen area before the lack
  // of graphics output ended the attempt.
  EXPECT_EQ(pointer_.area, FakePointer::Area{});
}

TEST_F(GraphicalSetupTest, TheScreenComesUpWithTheCursorInTheMiddleFollowingThePointer) {
  WithDisplay(HostGraphics::kMachineModes);
  WithPointer();
  // Lives outside the steps because the first one sets it and the second one reads it.
  CView* cursor = nullptr;
  // The steps run inside GuiSetupStart, one per turn of the main loop, and the last one makes
  // Turns quit the loop. The pointer is moved in the first step and the cursor checked in the
  // second, which gives the loop a turn to follow it.
  turns_.steps = {
      [&] {
        RenderManager& render = RenderManager::Get();
        ASSERT_NE(render.RootView(), nullptr);
        EXPECT_EQ(render.RootView()->GetWidth(), 1024);
        EXPECT_EQ(render.RootView()->GetHeight(), 768);
        EXPECT_NE(setup_.PageHolderView(), nullptr);
        cursor = render.CursorView();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetLeft(), 512);
        EXPECT_EQ(cursor->GetTop(), 384);
        pointer_.x = 100;
        pointer_.y = 80;
      },
      [&] {
        // A failed ASSERT in the first step leaves only that lambda, so this step can still run
        // with a null cursor.
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetLeft(), 100);
        EXPECT_EQ(cursor->GetTop(), 80);
        // The first frame covered the whole screen: nothing of the picture before setup is left.
        EXPECT_EQ(Count(kPainted), 0u);
      },
  };
  ASSERT_EQ(setup_.GuiSetupStart(), EFI_SUCCESS);
  // Shows that both steps ran. Without this, a loop that ended early would skip their checks
  // unnoticed.
  EXPECT_EQ(turns_.next, turns_.steps.size());

  EXPECT_EQ(pointer_.area, (FakePointer::Area{0, 0, 1024, 768}));
  EXPECT_EQ(pointer_.mask, kPointerReportPosition | kPointerReportButtons);
  EXPECT_EQ(pointer_.cursor, PointerCursorMode::Visible);
  EXPECT_EQ(setup_.Geometry().scale.x, 1.0);
  EXPECT_EQ(setup_.Geometry().scale.y, 1.0);
  // Leaving gives everything back: a black screen, no views, no frame, no pointer and no fonts.
  EXPECT_TRUE(ScreenIs(BltPixel{}));
  EXPECT_EQ(RenderManager::Get().RootView(), nullptr);
  EXPECT_TRUE(RenderManager::Get().Frame().Pixels().empty());
  EXPECT_EQ(GuiAppGet().GetPointerDevice(), nullptr);
  // Only a lower bound: leaving may release the pointer more than once.
  EXPECT_GE(pointer_.releases, 1);
  EXPECT_TRUE(GuiFonts().empty());
}

TEST_F(GraphicalSetupTest, TheFirst1024WideModeIsTakenAndAnotherSizeScales) {
  struct Case {
    std::vector<Resolution> modes;
    Resolution chosen;
    double scaleX;
    float scaleY;
  };
  // In the first case 800 x 600 is passed over and 1024 x 600 wins, although the design size
  // follows it in the list. In the second no mode is 1024 wide, so 1280 x 1024 is used with both
  // factors scaled.
  const Case cases[] = {
      {{{800, 600}, {1024, 600}, {1024, 768}}, {1024, 600}, 1.0, 600.0f / 768.0f},
      {{{1280, 1024}}, {1280, 1024}, 1.25, 1024.0f / 768.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.chosen.width << " x " << test.chosen.height);
    WithDisplay(test.modes);
    WithPointer();
    // Drops the previous case's steps and sets next back to 0, without which the new step would
    // not run. The object keeps its address, so the application's pointer to it stays valid.
    turns_ = {};
    turns_.steps = {[&] {
      ASSERT_NE(RenderManager::Get().RootView(), nullptr);
      EXPECT_EQ(RenderManager::Get().RootView()->GetWidth(), static_cast<int32_t>(test.chosen.width));
      // The cursor starts at half the chosen width: 512 in the first case, 640 in the second.
      EXPECT_EQ(RenderManager::Get().CursorView()->GetLeft(), static_cast<int32_t>(test.chosen.width / 2));
    }};
    ASSERT_EQ(setup_.GuiSetupStart(), EFI_SUCCESS);
    EXPECT_EQ(display_->width(), test.chosen.width);
    EXPECT_EQ(display_->height(), test.chosen.height);
    EXPECT_EQ(pointer_.area, (FakePointer::Area{0, 0, static_cast<int32_t>(test.chosen.width),
                                                static_cast<int32_t>(test.chosen.height)}));
    EXPECT_EQ(setup_.Geometry().scale.x, test.scaleX);
    EXPECT_FLOAT_EQ(static_cast<float>(setup_.Geometry().scale.y), test.scaleY);
    // Uninstalls before the next case. WithPointer installs first and only then replaces the
    // guard, so otherwise the same protocol would be installed twice for a moment.
    pointerProtocol_ = {};
    display_.reset();
  }
}

TEST_F(GraphicalSetupTest, ThePostManagersBoxesAreGraphicalExactlyWhileTheMainLoopRuns) {
  WithDisplay(HostGraphics::kMachineModes);
  WithPointer();
  FakeBoxes boxes;
  // A setup of its own instead of the fixture's setup_, because the boxes are passed in at
  // construction.
  GuiSetup setup(engine_, {.widgets = &boxes});
  // Setup exchanges the function pointers in this very structure, so the test can call through it
  // and compare its members directly. PostControlPopup starts out null.
  PostManagerProtocol post{};
  post.PostMsgBox = &TextMsgBox;
  // Declared after post, so the protocol is uninstalled before the structure goes out of scope.
  InstalledProtocol installed = *InstalledProtocol::Install(post);
  turns_.steps = {[&] {
    EXPECT_NE(post.PostMsgBox, &TextMsgBox);
    uint8_t chosen = 0;
    EXPECT_EQ(post.PostMsgBox(u"Title", u"Message", 0, &chosen), EFI_SUCCESS);
    uint16_t index = 0;
    EXPECT_EQ(post.PostControlPopup(nullptr, 0, 0, nullptr, 0, &index), EFI_SUCCESS);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(post.PostProgressBarStep(), EFI_SUCCESS);
  }};
  ASSERT_EQ(setup.GuiSetupStart(), EFI_SUCCESS);
  EXPECT_EQ(boxes.messages, 1);
  // The four dialog pages are built for the entry.
  EXPECT_EQ(boxes.built, 4);
  // Both members have their earlier values again, the null one included, so calls after setup no
  // longer reach the graphical boxes.
  EXPECT_EQ(post.PostMsgBox, &TextMsgBox);
  EXPECT_EQ(post.PostControlPopup, nullptr);
}

}  // namespace
