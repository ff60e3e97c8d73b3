// The graphical setup as the driver composes it, with the widget library's real widgets and dialogs: another
// driver's boxes are drawn while setup runs and answer what the user chose, one box inside another included.
#include "builds/graphical_entry.h"

#include <gtest/gtest.h>

#include <functional>

#include "builds/hook_tables.h"
#include "gui/app/application.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/nodes/style_table.h"
#include "gui/time/animation.h"
#include "gui/time/clock.h"
#include "tests/host/gui/setup/setup_fixture.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"
#include "widgets/base/widget.h"

namespace {

// Acts once on each turn of whichever modal loop runs.
class ModalTurns final : public PeriodicTimer {
 public:
  void OnTick() override {
    if (next < steps.size()) steps[next++]();
  }
  std::vector<std::function<void()>> steps;
  size_t next = 0;
};

class GraphicalEntryTest : public testing::Test {
 protected:
  GraphicalEntryTest() {
    ClockUseSource(nullptr);
    HostConsoles::Of(firmware_).Unplug(Console::Display);
    GuiAppGet().SetDeferredPageShow(&turns_);
    GuiAppGet().AddPeriodicTimer(modal_, 0);
    pointerProtocol_ = *InstalledProtocol::Install(pointer_.protocol());
    post_.PostMsgBox = &TextMsgBox;
    postProtocol_ = *InstalledProtocol::Install(post_);
  }
  ~GraphicalEntryTest() override {
    GuiAppGet().ForgetPeriodicTimer(modal_);
    GuiAppGet().SetDeferredPageShow(nullptr);
  }

  static Status EFIAPI TextMsgBox(const char16_t*, const char16_t*, uint8_t, uint8_t*) { return EFI_UNSUPPORTED; }

  // The pixels of the screen that are neither black nor the colour of the screen before setup.
  size_t Drawn() {
    size_t count = 0;
    for (const BltPixel& pixel : display_.Capture().pixels) count += pixel.blue || pixel.green || pixel.red;
    return count;
  }

  HostFirmware firmware_;
  BuildConfiguration build_{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine_{nullptr, build_};
  HostGraphics display_{HostGraphics::kMachineModes};
  setup_fixture::FakePointer pointer_;
  InstalledProtocol pointerProtocol_;
  PostManagerProtocol post_{};
  InstalledProtocol postProtocol_;
  setup_fixture::Turns turns_;
  ModalTurns modal_;
  GraphicalSetup setup_{engine_};
};

TEST_F(GraphicalEntryTest, AMessageBoxIsDrawnWhileSetupRunsAndGivesTheButtonChosen) {
  size_t drawnUnderBox = 0;
  turns_.steps = {[&] {
    modal_.next = 0;
    modal_.steps = {[] {},
                    [&] {
                      drawnUnderBox = Drawn();
                      setup_.Dialogs().ModalQuit();
                    }};
    uint8_t chosen = 0xFF;
    EXPECT_EQ(post_.PostMsgBox(u"Fan header check", u"The CPU fan header reads no speed.", 2, &chosen), EFI_SUCCESS);
    EXPECT_EQ(chosen, 1u);
  }};
  ASSERT_EQ(setup_.Setup().GuiSetupStart(), EFI_SUCCESS);
  EXPECT_GT(drawnUnderBox, 10000u);
}

// A page of real widgets: a page container, a vertical list inside it, and a button in the list.
constexpr uint32_t kPageStyle = 0x7101;
constexpr uint32_t kListStyle = 0x7102;
constexpr uint32_t kButtonStyle = 0x7103;
constexpr int32_t kButtonLeft = 100;
constexpr int32_t kButtonTop = 100;
constexpr int32_t kButtonWidth = 200;
constexpr int32_t kButtonHeight = 40;
constexpr StyleEntry kPageStyles[] = {
    StyleInt(kPageStyle, widget_attr::kWidth, 1024),
    StyleInt(kPageStyle, widget_attr::kHeight, 768),
    StyleInt(kPageStyle, widget_attr::kBackColor, 0xFF202428),
    StyleEnd(kPageStyle),
    StyleInt(kListStyle, widget_attr::kWidth, 1024),
    StyleInt(kListStyle, widget_attr::kHeight, 768),
    StyleEnd(kListStyle),
    StyleInt(kButtonStyle, widget_attr::kLeft, kButtonLeft),
    StyleInt(kButtonStyle, widget_attr::kTop, kButtonTop),
    StyleInt(kButtonStyle, widget_attr::kWidth, kButtonWidth),
    StyleInt(kButtonStyle, widget_attr::kHeight, kButtonHeight),
    StyleInt(kButtonStyle, widget_attr::kBackColor, 0xFF1CECFE),
    StyleEnd(kButtonStyle),
    StyleEntry{},
};

std::unique_ptr<SetupTreeNode> PageNode(WidgetTypeId type, uint32_t style) {
  auto node = std::make_unique<SetupTreeNode>();
  node->widgetType = type;
  node->style = NodeStyleId{style};
  node->item = std::make_unique<GuiItem>();
  node->item->kind = GuiItemKind::Own;
  return node;
}

std::unique_ptr<SetupTreeNode> ButtonPage() {
  std::unique_ptr<SetupTreeNode> page = PageNode(WidgetTypeId::PageContainer, kPageStyle);
  SetupTreeNode& list = TreeAppendChild(*page, PageNode(WidgetTypeId::VerticalList, kListStyle));
  TreeAppendChild(list, PageNode(WidgetTypeId::Button, kButtonStyle));
  TreeApplyStyles(*page, kPageStyles, StyleScale{});
  return page;
}

// The view lies in the page's view or is it.
bool Within(const CView* view, const SetupTreeNode& page) {
  const CView* pageView = page.View();
  for (; view && pageView; view = view->GetParent())
    if (view == pageView) return true;
  return false;
}

TEST_F(GraphicalEntryTest, APageFreedWithTheHoverTheCaptureTheFocusAndARunningAnimationLeavesNothingBehind) {
  SetupTree& tree = setup_.Setup().Tree();
  std::unique_ptr<SetupTreeNode> page;
  const Animation* align = nullptr;
  CPointerDispatcher& dispatcher = CPointerDispatcher::Get();
  AnimationManager& animations = AnimationManager::Get();
  auto alignRuns = [&] {
    for (size_t slot = 0; slot < AnimationManager::kSlots; ++slot)
      if (align && animations.SlotAt(slot) == align) return true;
    return false;
  };
  turns_.steps = {
      [&] {
        page = ButtonPage();
        tree.ShowPage(page.get(), nullptr);
        pointer_.x = kButtonLeft + kButtonWidth / 2;
        pointer_.y = kButtonTop + kButtonHeight / 2;
      },
      [&] {
        EXPECT_TRUE(Within(dispatcher.Hover(), *page));
        pointer_.button = PointerButtonCode::Left;
      },
      [&] {
        EXPECT_TRUE(Within(dispatcher.Captured(), *page));
        SetupTreeNode& list = *page->firstChild;
        SetupTreeNode& button = *list.firstChild;
        ASSERT_NE(button.View(), nullptr);
        GuiAppGet().SetFocus(*button.View());
        auto* widget = static_cast<CWidgetBase*>(list.Widget());
        ASSERT_NE(widget, nullptr);
        widget->WidgetAnimateAlign(*list.View(), *button.View(), *page->View(), kButtonHeight, AlignAxis::Vertical,
                                   AlignEdge::Start);
        align = &widget->AlignAnimation().record();
        ASSERT_TRUE(alignRuns());
        // The page is rebuilt: the old one goes while the pointer presses it and its list slides.
        tree.FreePage(std::move(page));
        EXPECT_FALSE(alignRuns());
        page = ButtonPage();
        tree.ShowPage(page.get(), nullptr);
      },
      [&] { pointer_.button = PointerButtonCode::None; },
      [&] { pointer_.x += kButtonWidth; },
      [&] {
        // What the pointer and the keys reach now lies on the new page or nowhere.
        EXPECT_TRUE(!dispatcher.Hover() || Within(dispatcher.Hover(), *page));
        EXPECT_EQ(dispatcher.Captured(), nullptr);
        tree.FreePage(std::move(page));
      },
      [] {},
  };
  ASSERT_EQ(setup_.Setup().GuiSetupStart(), EFI_SUCCESS);
  EXPECT_EQ(turns_.next, turns_.steps.size());
}

}  // namespace
