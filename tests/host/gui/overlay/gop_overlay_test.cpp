// The graphics overlay: a component's Blt lands in the window's picture (whole, in part, clipped, with the caller's
// row length and source position), reads come back from it, and the component sees the pointer only inside the
// window and not while it is dragged.
#include "gui/overlay/gop_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/images/image_manager.h"
#include "tests/support/host_firmware.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"

namespace {

// The window covers screen columns 100 to 139 and rows 50 to 79, and the tests give screen
// positions as offsets from this corner. Left differs from top and width from height, so an
// exchange of the two axes shows up in the expected pixels.
constexpr int32_t kLeft = 100;
constexpr int32_t kTop = 50;
constexpr uint32_t kWidth = 40;
constexpr uint32_t kHeight = 30;
// Each picture goes in under this same key, yet Pixel has to see the newest one after several
// Blts.
constexpr Guid kPictureKey = "0E3C7A51-2B9D-4F60-8C14-5A7D9E2B3C01"_guid;

// The component behind the protocol, with its window at a fixed place.
class FakeComponent {
 public:
  // The lambdas capture nothing, which lets them convert to plain function pointers, so each one
  // finds its object through Of(self) instead of this.
  FakeComponent() {
    protocol_.Start = [](GopOverlayProtocol* self) EFIAPI { return Of(self).Count("start"); };
    protocol_.Show = [](GopOverlayProtocol* self) EFIAPI {
      self->shown = true;
      return Of(self).Count("show");
    };
    protocol_.Hide = [](GopOverlayProtocol* self) EFIAPI {
      self->shown = false;
      return Of(self).Count("hide");
    };
    protocol_.SetMode = [](GopOverlayProtocol* self, OverlayMode) EFIAPI { return Of(self).Count("mode"); };
    // Size and position queries are not logged. The exact comparison of calls therefore doesn't
    // depend on how often the overlay asks.
    protocol_.GetSize = [](GopOverlayProtocol*, uint32_t* width, uint32_t* height) EFIAPI {
      *width = kWidth;
      *height = kHeight;
      return EFI_SUCCESS;
    };
    // The order is top before left, the reverse of the usual x, y. Exchanging them would put the
    // window at (50, 100).
    protocol_.GetPosition = [](GopOverlayProtocol*, uint32_t, int32_t* top, int32_t* left) EFIAPI {
      *top = kTop;
      *left = kLeft;
      return EFI_SUCCESS;
    };
    // Keeps the last pointer handed over, null included, so a test can tell whether the component
    // currently has one.
    protocol_.SetPointer = [](GopOverlayProtocol* self, OwnPointerProtocol* pointer) EFIAPI {
      Of(self).pointer = pointer;
      return EFI_SUCCESS;
    };
    protocol_.Unregister = [](GopOverlayProtocol* self) EFIAPI { return Of(self).Count("unregister"); };
    // The only writer of gop, so the null that a test expects after Release has to arrive through
    // this slot, and that call is logged as another "register".
    protocol_.RegisterGraphicsOutput = [](GopOverlayProtocol* self, GraphicsOutputProtocol* gop, uint32_t) EFIAPI {
      Of(self).gop = gop;
      return Of(self).Count("register");
    };
    // Points back into this object, so a copied or moved FakeComponent would still lead to the old
    // one.
    protocol_.owner = this;
  }
  GopOverlayProtocol& protocol() { return protocol_; }

  std::vector<std::string> calls;
  OwnPointerProtocol* pointer = nullptr;
  GraphicsOutputProtocol* gop = nullptr;

 private:
  struct Protocol : GopOverlayProtocol {
    FakeComponent* owner;
  };
  // The downcast holds only for the protocol_ inside a FakeComponent, which is what protocol()
  // hands out as its base type.
  static FakeComponent& Of(GopOverlayProtocol* self) { return *static_cast<Protocol*>(self)->owner; }
  Status Count(const char* call) {
    calls.emplace_back(call);
    return EFI_SUCCESS;
  }
  Protocol protocol_{};
};

// The window widget: a view with a content view of the window's size whose picture is what it was last given.
class FakeWindow final : public OverlayWindow {
 public:
  explicit FakeWindow(CView& parent) : view_(CView::Create(parent)), content_(CView::Create(view_)) {
    content_.SetWidth(static_cast<int32_t>(kWidth));
    content_.SetHeight(static_cast<int32_t>(kHeight));
  }
  CView* View() override { return &view_; }
  CView* ContentView() override { return &content_; }
  bool Dragging() const override { return dragging; }
  // Only the address is kept in lastPicture, for comparison and not for reading. A failed ASSERT
  // leaves just this function: the old picture stays and the test runs on, marked as failed.
  void UpdatePicture(std::span<const BltPixel> pixels, uint32_t width, uint32_t height) override {
    lastPicture = pixels.data();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    content_.SetImageFromMemory({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size_bytes()}, kPictureKey);
  }
  void UpdateFetch() override { ++fetches; }

  // Coordinates are relative to the window. Without a picture the result is 0, which no colour
  // drawn here equals, since they all have 0xFF in the top byte.
  uint32_t Pixel(uint32_t x, uint32_t y) const {
    const Picture* picture = content_.GetImage();
    return picture ? picture->GetBitmap().At(x, y) : 0;
  }

  bool dragging = false;
  const BltPixel* lastPicture = nullptr;
  int fetches = 0;

 private:
  // Must stay declared before content_: members are initialised in declaration order, and content_
  // is created as a child of view_.
  CView& view_;
  CView& content_;
};

class Windows final : public OverlayWindowFactory {
 public:
  OverlayWindow* OverlayWindowCreate(CView& parent, GopOverlayProtocol&) override {
    // The factory owns the window, and the caller gets a plain pointer into the optional. A second
    // call destroys the earlier window first, so pointers to it must not be kept.
    window.emplace(parent);
    return &*window;
  }
  std::optional<FakeWindow> window;
};

// The platform pointer, at a position that a test sets, with the left button held.
struct RealPointer {
  RealPointer() {
    // Position is read at call time, so a test moves the pointer by setting x and y. The fixed
    // wheel value of 3 tells a forwarded answer from a blanked one, which is 0.
    protocol.GetPosition = [](OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel) EFIAPI {
      const RealPointer& real = *static_cast<Protocol*>(self)->owner;
      *x = real.x;
      *y = real.y;
      *wheel = 3;
      return EFI_SUCCESS;
    };
    protocol.GetState = [](OwnPointerProtocol*, PointerButtonCode* code) EFIAPI {
      *code = PointerButtonCode::Left;
      return EFI_SUCCESS;
    };
    protocol.owner = this;
  }
  struct Protocol : OwnPointerProtocol {
    RealPointer* owner;
  };
  Protocol protocol{};
  int32_t x = 0;
  int32_t y = 0;
};

// Each pixel gets its own value, since x and y both stay below 256: Colour(7, 9) is 0xFF000907. A
// wrong row or column therefore can't pass unnoticed.
uint32_t Colour(uint32_t x, uint32_t y) { return 0xFF000000u | (y << 8) | x; }

// Copies the bytes as they lie in memory. On a little-endian machine the lowest byte becomes blue,
// so 0xFFFF0000 is red.
BltPixel Blt(uint32_t argb) {
  BltPixel pixel;
  std::memcpy(&pixel, &argb, sizeof pixel);
  return pixel;
}

class GopOverlayTest : public testing::Test {
 protected:
  GopOverlayTest() {
    SetViewImageSource(&images_);
    page_ = CView::CreateRoot();
    page_->SetWidth(1024);
    page_->SetHeight(768);
  }

  ~GopOverlayTest() override {
    // The window goes first because it holds references to views under page_. The image source is
    // cleared last, so it is still set while the views go, and before images_ itself is destroyed.
    windows_.window.reset();
    page_.Reset();
    SetViewImageSource(nullptr);
  }

  void WithComponent() {
    // The component has to be installed before Enable, which looks for it. The guard is kept in
    // the fixture so that the protocol stays installed for the whole test.
    component_installed_ = *InstalledProtocol::Install(component_.protocol());
    ASSERT_EQ(overlay_.Enable(*page_, nullptr), EFI_SUCCESS);
    ASSERT_TRUE(windows_.window);
  }
  FakeWindow& window() { return *windows_.window; }
  GraphicsOutputProtocol& screen() { return overlay_.Screen(); }

  // A Blt of a rectangle of one colour at a screen position.
  Status Fill(int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t argb) {
    // The buffer is gone when Fill returns, so a test that compares lastPicture needs a buffer of
    // its own. The final 0 as row length means rows exactly width pixels long.
    std::vector<BltPixel> pixels(size_t{width} * height, Blt(argb));
    return screen().Blt(&screen(), pixels.data(), BltOperation::BufferToVideo, 0, 0, static_cast<size_t>(x),
                        static_cast<size_t>(y), width, height, 0);
  }

  HostFirmware firmware_;
  FileLayer files_{nullptr, {}};
  ImageManager images_{files_};
  Ref<CView> page_;
  FakeComponent component_;
  // Declared after component_, so the protocol is uninstalled before the component behind it is
  // destroyed.
  InstalledProtocol component_installed_;
  Windows windows_;
  RealPointer pointer_;
  GraphicsOutputProtocol gop_{};
  // Takes the addresses of windows_, gop_ and pointer_, so it stays last: it is built after them
  // and destroyed before them.
  GopOverlay overlay_{&windows_, gop_, &pointer_.protocol};
};

TEST_F(GopOverlayTest, WithoutAComponentTheToggleFailsAndNothingChanges) {
  EXPECT_EQ(overlay_.Toggle(*page_, nullptr), EFI_NOT_FOUND);
  EXPECT_FALSE(windows_.window);
  // The point (101, 51) would be inside the window if there were one, so the miss comes from the
  // absent window and not from the position.
  EXPECT_FALSE(overlay_.HitTest(kLeft + 1, kTop + 1));
  EXPECT_EQ(page_->GetFirstChild(), nullptr);
}

TEST_F(GopOverlayTest, EnablingRegistersOnceAndTheToggleShowsAndHides) {
  WithComponent();
  EXPECT_EQ(component_.gop, &screen());
  EXPECT_EQ(component_.pointer, overlay_.PointerCopy());
  ASSERT_EQ(overlay_.Toggle(*page_, nullptr), EFI_SUCCESS);
  EXPECT_TRUE(overlay_.Active());
  EXPECT_TRUE(window().View()->GetVisible());
  EXPECT_EQ(window().fetches, 1);
  ASSERT_EQ(overlay_.Toggle(*page_, nullptr), EFI_SUCCESS);
  EXPECT_FALSE(overlay_.Active());
  // The exact list shows that the toggle neither registers nor starts the component again after
  // Enable. It is compared before Release, whose own calls would lengthen it.
  EXPECT_EQ(component_.calls, (std::vector<std::string>{"register", "start", "show", "hide"}));
  overlay_.Release();
  EXPECT_EQ(component_.gop, nullptr);
  EXPECT_FALSE(overlay_.Located());
}

TEST_F(GopOverlayTest, ABltOfTheWholeWindowBecomesItsPictureAsItStands) {
  WithComponent();
  std::vector<BltPixel> pixels(size_t{kWidth} * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = Blt(Colour(x, y));
  ASSERT_EQ(screen().Blt(&screen(), pixels.data(), BltOperation::BufferToVideo, 0, 0, kLeft, kTop, kWidth, kHeight, 0),
            EFI_SUCCESS);
  // The same address means that a Blt of the whole window hands the caller's buffer straight on,
  // without assembling a picture first.
  EXPECT_EQ(window().lastPicture, pixels.data());
  EXPECT_EQ(window().Pixel(7, 9), Colour(7, 9));

  // Read back from the picture, into a buffer with rows of its own length and at a position in it.
  constexpr size_t kRow = 8;
  std::vector<BltPixel> read(kRow * 4);
  // Reads 5 x 2 pixels from the window's (3, 2) to (1, 1) in the buffer. The first lands at index
  // 1 * 8 + 1 with Colour(3, 2), the last at 2 * 8 + 5 with Colour(7, 3). Index 0 lies outside the
  // rectangle and must keep its zero.
  ASSERT_EQ(screen().Blt(&screen(), read.data(), BltOperation::VideoToBltBuffer, kLeft + 3, kTop + 2, 1, 1, 5, 2,
                         kRow * sizeof(BltPixel)),
            EFI_SUCCESS);
  uint32_t value = 0;
  std::memcpy(&value, &read[1 * kRow + 1], sizeof value);
  EXPECT_EQ(value, Colour(3, 2));
  std::memcpy(&value, &read[2 * kRow + 5], sizeof value);
  EXPECT_EQ(value, Colour(7, 3));
  std::memcpy(&value, &read[0], sizeof value);
  EXPECT_EQ(value, 0u);
}

TEST_F(GopOverlayTest, APartialBltChangesOnlyItsPixelsClippedToTheWindow) {
  WithComponent();
  // A known background first, so that the pixels a later Blt must leave alone can be checked.
  ASSERT_EQ(Fill(kLeft, kTop, kWidth, kHeight, 0xFF101010), EFI_SUCCESS);
  ASSERT_EQ(Fill(kLeft, kTop, 10, 10, 0xFF00FF00), EFI_SUCCESS);
  EXPECT_EQ(window().Pixel(9, 9), 0xFF00FF00u);
  EXPECT_EQ(window().Pixel(10, 9), 0xFF101010u);
  EXPECT_EQ(window().Pixel(9, 10), 0xFF101010u);
  // Past the right edge: only the part inside the window is drawn.
  ASSERT_EQ(Fill(kLeft + static_cast<int32_t>(kWidth) - 4, kTop + 20, 10, 3, 0xFFFF0000), EFI_SUCCESS);
  // The fill starts at window column 36 and would reach 45, so only columns 36 to 39 of rows 20 to
  // 22 are drawn. The next two checks look just left of it and just below it.
  EXPECT_EQ(window().Pixel(kWidth - 1, 21), 0xFFFF0000u);
  EXPECT_EQ(window().Pixel(kWidth - 5, 21), 0xFF101010u);
  EXPECT_EQ(window().Pixel(kWidth - 1, 23), 0xFF101010u);
}

TEST_F(GopOverlayTest, ABltTakesTheCallersRowLengthAndSourcePosition) {
  WithComponent();
  ASSERT_EQ(Fill(kLeft, kTop, kWidth, kHeight, 0xFF101010), EFI_SUCCESS);
  // A 16-pixel-wide source of which the 2 x 2 block at (5, 3) is sent to the window's (1, 1).
  constexpr size_t kRow = 16;
  std::vector<BltPixel> source(kRow * 8, Blt(0xFF0000FF));
  for (size_t y = 3; y < 5; ++y)
    for (size_t x = 5; x < 7; ++x) source[y * kRow + x] = Blt(0xFFFFFFFF);
  // Source pixels (5, 3) to (6, 4) go to the window's (1, 1) to (2, 2). The rest of the source is
  // blue, so a source position or row length that was ignored would bring blue into the window.
  ASSERT_EQ(screen().Blt(&screen(), source.data(), BltOperation::BufferToVideo, 5, 3, kLeft + 1, kTop + 1, 2, 2,
                         kRow * sizeof(BltPixel)),
            EFI_SUCCESS);
  EXPECT_EQ(window().Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(window().Pixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(window().Pixel(3, 2), 0xFF101010u);
  // A row length shorter than the rectangle, or a source beyond the row, is refused.
  EXPECT_EQ(screen().Blt(&screen(), source.data(), BltOperation::BufferToVideo, 0, 0, kLeft, kTop, 4, 1, 8),
            EFI_INVALID_PARAMETER);
  // Columns 15 and 16 are asked for, and a row of 16 pixels ends at column 15.
  EXPECT_EQ(screen().Blt(&screen(), source.data(), BltOperation::BufferToVideo, 15, 0, kLeft, kTop, 2, 1,
                         kRow * sizeof(BltPixel)),
            EFI_INVALID_PARAMETER);
}

TEST_F(GopOverlayTest, TheComponentSeesThePointerOnlyInsideItsWindowAndNotWhileItIsDragged) {
  WithComponent();
  OwnPointerProtocol* copy = overlay_.PointerCopy();
  // Starting at -1 makes the zeros expected outside the window proof that the copy wrote them.
  int32_t x = -1, y = -1, wheel = -1;
  // Not shown: the copy answers that it does not serve.
  EXPECT_EQ(copy->GetPosition(copy, &x, &y, &wheel), EFI_UNSUPPORTED);
  ASSERT_EQ(overlay_.Toggle(*page_, nullptr), EFI_SUCCESS);

  struct Case {
    int32_t x, y;
    bool dragging, inside;
  };
  // The left edge itself, x = 100, counts as outside and 101 as inside. x = 140 is the first
  // column past the window, and y = 79 its last row. The last case repeats the second point with
  // dragging set, so only the drag can change the answer.
  for (const Case test :
       {Case{kLeft, kTop + 5, false, false}, Case{kLeft + 1, kTop + 5, false, true},
        Case{kLeft + int32_t{kWidth}, kTop + 5, false, false},
        Case{kLeft + 1, kTop + int32_t{kHeight} - 1, false, true}, Case{kLeft + 1, kTop + 5, true, false}}) {
    SCOPED_TRACE(testing::Message() << test.x << ", " << test.y << (test.dragging ? " dragging" : ""));
    pointer_.x = test.x;
    pointer_.y = test.y;
    window().dragging = test.dragging;
    // Has to come before the checks below, which look at what this call leaves behind: the pointer
    // the component holds and how the copy answers.
    EXPECT_EQ(overlay_.HitTest(test.x, test.y), test.inside);
    EXPECT_EQ(component_.pointer, test.inside ? copy : nullptr);
    // WheelUp is neither of the expected results, so Left and None both prove that the code was
    // written.
    PointerButtonCode code = PointerButtonCode::WheelUp;
    if (test.inside) {
      ASSERT_EQ(copy->GetPosition(copy, &x, &y, &wheel), EFI_SUCCESS);
      EXPECT_EQ(x, test.x);
      EXPECT_EQ(wheel, 3);
      ASSERT_EQ(copy->GetState(copy, &code), EFI_SUCCESS);
      EXPECT_EQ(code, PointerButtonCode::Left);
    } else {
      // A shown window without the pointer answers "not ready" and clears the outputs, unlike the
      // "unsupported" of a window that is not shown.
      ASSERT_EQ(copy->GetPosition(copy, &x, &y, &wheel), EFI_NOT_READY);
      EXPECT_EQ(x, 0);
      EXPECT_EQ(wheel, 0);
      ASSERT_EQ(copy->GetState(copy, &code), EFI_NOT_READY);
      EXPECT_EQ(code, PointerButtonCode::None);
    }
  }
}

}  // namespace
