// The overlay window: it wraps the component's picture in a frame with a title strip a fifth of the picture high,
// drags by its frame and not by the picture, lands back on the screen when released partly off it, and tells the
// component where the picture lies afterwards.
#include "widgets/overlay/overlay_window_widget.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/kit/picture.h"
#include "tests/host/widgets/pointer_page_fixture.h"

namespace {

using app_fixture::At;
using app_fixture::Left;

// The component: a picture of a given size at a given place, filled with one colour on `Render`.
class FakeComponent {
 public:
  FakeComponent(int32_t left, int32_t top, uint32_t width, uint32_t height)
      : left(left), top(top), width(width), height(height) {
    protocol_.GetSize = [](GopOverlayProtocol* self, uint32_t* w, uint32_t* h) EFIAPI {
      *w = Of(self).width;
      *h = Of(self).height;
      return EFI_SUCCESS;
    };
    protocol_.GetPosition = [](GopOverlayProtocol* self, uint32_t, int32_t* y, int32_t* x) EFIAPI {
      *y = Of(self).top;
      *x = Of(self).left;
      return EFI_SUCCESS;
    };
    protocol_.SetPosition = [](GopOverlayProtocol* self, uint32_t, int32_t y, int32_t x) EFIAPI {
      Of(self).top = y;
      Of(self).left = x;
      ++Of(self).moves;
      return EFI_SUCCESS;
    };
    protocol_.Render = [](GopOverlayProtocol* self, BltPixel* buffer, size_t size) EFIAPI {
      for (size_t i = 0; i < size / sizeof(BltPixel); ++i) buffer[i] = {.blue = 0x30, .green = 0x20, .red = 0x10};
      ++Of(self).renders;
      return EFI_SUCCESS;
    };
    protocol_.owner = this;
  }
  GopOverlayProtocol& protocol() { return protocol_; }

  int32_t left;
  int32_t top;
  uint32_t width;
  uint32_t height;
  int moves = 0;
  int renders = 0;

 private:
  struct Protocol : GopOverlayProtocol {
    FakeComponent* owner;
  };
  static FakeComponent& Of(GopOverlayProtocol* self) { return *static_cast<Protocol*>(self)->owner; }
  Protocol protocol_{};
};

class OverlayWindowTest : public pointer_page::PointerPageTest {
 protected:
  COverlayWindowWidget& Window() {
    OverlayWindow* window = windows_.OverlayWindowCreate(*root_, component_.protocol());
    EXPECT_NE(window, nullptr);
    return *static_cast<COverlayWindowWidget*>(window);
  }
  static RectI Bounds(const CView& view) {
    return {view.GetAbsoluteX(), view.GetAbsoluteY(), view.GetWidth(), view.GetHeight()};
  }

  FakeComponent component_{200, 250, 640, 480};
  OverlayWindows windows_;
};

TEST_F(OverlayWindowTest, FrameWrapsThePictureWithAFifthOfItsHeightAsTitle) {
  COverlayWindowWidget& window = Window();
  window.UpdateFetch();
  EXPECT_EQ(window.TitleHeight(), 96);
  EXPECT_EQ(Bounds(*window.View()), (RectI{198, 154, 644, 96 + 480 + 2}));
  // The picture lies exactly where the component draws it.
  EXPECT_EQ(Bounds(*window.ContentView()), (RectI{200, 250, 640, 480}));
  EXPECT_EQ(component_.renders, 1);
  const Picture* picture = window.ContentView()->GetImage();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetBitmap().Width(), 640u);
  EXPECT_TRUE(window.ContentView()->GetShowImage());
}

TEST_F(OverlayWindowTest, ThePictureCoversTheWindowAndFollowsTheComponentsSize) {
  // Small enough for the test screen; the component leaves the fourth byte of its pixels 0, as Graphics Output does.
  FakeComponent small{20, 40, 40, 30};
  auto& window = static_cast<COverlayWindowWidget&>(*windows_.OverlayWindowCreate(*root_, small.protocol()));
  window.UpdateFetch();
  Frame();
  EXPECT_EQ(Screen(30, 50), 0x102030u);
  // A whole picture drawn after the component grew: the window takes the new size, the picture shows as it came.
  small.width = 50;
  const std::vector<BltPixel> grown(size_t{50} * 30, BltPixel{.blue = 0x60, .green = 0x50, .red = 0x40});
  window.UpdatePicture(grown, 50, 30);
  EXPECT_EQ(Bounds(*window.ContentView()), (RectI{20, 40, 50, 30}));
  Frame();
  EXPECT_EQ(Screen(65, 50), 0x405060u);
  EXPECT_EQ(Screen(21, 41), 0x405060u);
}

TEST_F(OverlayWindowTest, AFrameDraggedPartlyOffTheLeftLandsAtTheEdge) {
  COverlayWindowWidget& window = Window();
  window.UpdateFetch();
  // The title strip, far enough left to carry the frame past the screen's edge.
  Feed({At(300, 200), Left(300, 200), Left(100, 150)});
  EXPECT_TRUE(window.Dragging());
  EXPECT_TRUE(window.Pressed());
  EXPECT_EQ(window.View()->GetLeft(), -2);
  Feed({At(100, 150)});
  EXPECT_FALSE(window.Dragging());
  EXPECT_FALSE(window.Pressed());
  EXPECT_EQ(window.View()->GetLeft(), 0);
  EXPECT_EQ(window.View()->GetTop(), 104);
  // The component hears where its picture now lies.
  EXPECT_EQ(component_.moves, 1);
  EXPECT_EQ(component_.left, 2);
  EXPECT_EQ(component_.top, 104 + 96);
}

TEST_F(OverlayWindowTest, APressOnThePictureDoesNotMoveTheWindow) {
  COverlayWindowWidget& window = Window();
  window.UpdateFetch();
  Feed({At(400, 500), Left(400, 500)});
  EXPECT_FALSE(window.Dragging());
  EXPECT_TRUE(window.Pressed());
  Drag(400, 500, 100, 100);
  EXPECT_EQ(Bounds(*window.View()), (RectI{198, 154, 644, 578}));
}

TEST_F(OverlayWindowTest, AWindowDroppedBeyondTheBottomRightComesBack) {
  COverlayWindowWidget& window = Window();
  window.UpdateFetch();
  Drag(300, 200, 800, 700);
  EXPECT_EQ(window.View()->GetLeft(), kPageWidth - 644);
  EXPECT_EQ(window.View()->GetTop(), kPageHeight - 578);
}

}  // namespace
