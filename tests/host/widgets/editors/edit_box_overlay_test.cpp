// The edit box and the graphics overlay: a click brings the component's on-screen input up in the field's mode, and
// Enter takes it away again; an overlay that the user opened with its hot key stays up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/overlay/gop_overlay.h"
#include "tests/host/widgets/editors/editor_fixture.h"
#include "uefi/handles.h"
#include "widgets/editors/edit_box_widget.h"

namespace {

using editor_fixture::EditorTest;
using namespace value_format;

// The component behind the protocol: it logs what the setup asks of it.
struct Component {
  // The protocol's entries are plain function pointers, so the lambdas capture nothing and find
  // their component through Of. Calls that matter to the tests are logged; the others just
  // succeed.
  Component() {
    protocol.Start = [](GopOverlayProtocol*) EFIAPI { return EFI_SUCCESS; };
    protocol.Show = [](GopOverlayProtocol* self) EFIAPI {
      // The flag is kept in step with the calls, as the protocol carries the shown state itself.
      self->shown = true;
      return Of(self).Log("show");
    };
    protocol.Hide = [](GopOverlayProtocol* self) EFIAPI {
      self->shown = false;
      return Of(self).Log("hide");
    };
    protocol.SetMode = [](GopOverlayProtocol* self, OverlayMode mode)
                           EFIAPI { return Of(self).Log("mode " + std::to_string(static_cast<uint32_t>(mode))); };
    protocol.SetPointer = [](GopOverlayProtocol*, OwnPointerProtocol*) EFIAPI { return EFI_SUCCESS; };
    protocol.Unregister = [](GopOverlayProtocol*) EFIAPI { return EFI_SUCCESS; };
    protocol.RegisterGraphicsOutput = [](GopOverlayProtocol*, GraphicsOutputProtocol*, uint32_t)
                                          EFIAPI { return EFI_SUCCESS; };
    // Has to be set before a logged call is made, since Of reads it. It points at this very
    // object, so a Component must not be copied or moved once built.
    protocol.owner = this;
  }
  struct Protocol : GopOverlayProtocol {
    Component* owner;
  };
  // The downcast holds because the pointer handed out is that of the protocol member, which is a
  // Protocol.
  static Component& Of(GopOverlayProtocol* self) { return *static_cast<Protocol*>(self)->owner; }
  // Returns success so that an entry can log its call and answer in one statement.
  Status Log(std::string call) {
    calls.push_back(std::move(call));
    return EFI_SUCCESS;
  }
  Protocol protocol{};
  std::vector<std::string> calls;
};

// The overlay's window: a plain view under the page.
class Window final : public OverlayWindow, public OverlayWindowFactory {
 public:
  CView* View() override { return view_.Get(); }
  CView* ContentView() override { return view_.Get(); }
  bool Dragging() const override { return false; }
  void UpdatePicture(std::span<const BltPixel>, uint32_t, uint32_t) override {}
  void UpdateFetch() override {}
  // The window is its own factory: it makes the view under the parent it is given and returns
  // itself. Before this call View and ContentView have nothing to return, and the weak reference
  // does not keep the view alive afterwards.
  OverlayWindow* OverlayWindowCreate(CView& parent, GopOverlayProtocol&) override {
    view_ = &CView::Create(parent);
    return this;
  }

 private:
  WeakRef<CView> view_;
};

class OverlayNeeds final : public EditorNeeds {
 public:
  OverlayNeeds(GopOverlay& overlay, CView& page) : overlay_(overlay), page_(page) {}
  void ShowRangeError(GuiItem*) override {}
  // Gives the editor the overlay only if enabling it under the page succeeded, and null otherwise.
  GopOverlay* EnableOverlay() override { return Succeeded(overlay_.Enable(page_, nullptr)) ? &overlay_ : nullptr; }
  GopOverlay* Overlay() override { return &overlay_; }

 private:
  GopOverlay& overlay_;
  CView& page_;
};

class EditBoxOverlayTest : public EditorTest {
 protected:
  // The base constructor has already installed its own fake needs; this replaces them with needs
  // that do have an overlay. The component's protocol is installed here too, before a test touches
  // the overlay.
  EditBoxOverlayTest() {
    installed_ = *InstalledProtocol::Install(component_.protocol);
    EditorNeedsInstall(&overlayNeeds_);
  }
  // Runs before the members are destroyed, so the overlay is released while the component, the
  // window and the page still exist.
  ~EditBoxOverlayTest() override { overlay_.Release(); }

  // A byte field with the value 5 and a maximum of 200; only the display differs between tests.
  // Show focuses it, so making a second field takes the focus from the first.
  CEditBoxWidget& Field(RangeData::Display display) {
    Ref<CEditBoxWidget> box = MakeRef<CEditBoxWidget>(*parent_);
    box->GetView()->SetPosition(100, 100);
    box->GetView()->SetWidth(200);
    box->GetView()->SetHeight(28);
    auto range = std::make_unique<RangeData>(node_data::kUnsigned8);
    range->maximum = 200;
    range->display = display;
    return Show(box, kUnsigned8, node_data::kUnsigned8, std::move(range), std::vector<uint8_t>{5});
  }
  // Aims 10 units inside the top left corner, in absolute coordinates, since the view's own
  // position is relative to its parent.
  void ClickOn(CEditBoxWidget& box) {
    const CView& view = *box.GetView();
    Click(view.GetAbsoluteX() + 10, view.GetAbsoluteY() + 10);
  }

  // The order matters: the overlay takes the window and the screen, and the needs refer to the
  // overlay, so each is declared after what it uses and destroyed before it.
  Component component_;
  InstalledProtocol installed_;
  Window window_;
  GraphicsOutputProtocol screen_{};
  GopOverlay overlay_{&window_, screen_, nullptr};
  OverlayNeeds overlayNeeds_{overlay_, *parent_};
};

TEST_F(EditBoxOverlayTest, AClickBringsUpTheFieldsInputAndEnterTakesItAway) {
  CEditBoxWidget& decimal = Field(RangeData::Display::UnsignedDecimal);
  ClickOn(decimal);
  // The mode is chosen before the input appears, and on Enter the input is hidden before the mode
  // goes back to 0.
  EXPECT_EQ(component_.calls, (std::vector<std::string>{"mode 1", "show"}));
  EXPECT_TRUE(overlay_.Shown());
  Enter();
  EXPECT_EQ(component_.calls, (std::vector<std::string>{"mode 1", "show", "hide", "mode 0"}));
  EXPECT_FALSE(overlay_.Shown());

  // A hexadecimal number takes the full keys; the field that loses the focus switches the input off first.
  CEditBoxWidget& hex = Field(RangeData::Display::Hex);
  // Cleared after Field, because focusing the new box makes the old one log its own calls.
  component_.calls.clear();
  ClickOn(hex);
  EXPECT_EQ(component_.calls, (std::vector<std::string>{"mode 3", "show"}));
}

TEST_F(EditBoxOverlayTest, AnOverlayOpenedByItsHotKeyStaysUpAfterTheEdit) {
  ASSERT_EQ(overlay_.Toggle(*parent_, nullptr), EFI_SUCCESS);
  // Drops the calls made by opening the overlay, so the list below holds only what the edit
  // caused.
  component_.calls.clear();
  CEditBoxWidget& box = Field(RangeData::Display::UnsignedDecimal);
  ClickOn(box);
  Enter();
  // Neither "show" nor "hide": the edit only borrows the overlay, setting the mode for the field
  // and then putting it back to 0.
  EXPECT_EQ(component_.calls, (std::vector<std::string>{"mode 1", "mode 0"}));
  EXPECT_TRUE(overlay_.Shown());
}

}  // namespace
