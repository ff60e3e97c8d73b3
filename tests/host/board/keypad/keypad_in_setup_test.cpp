// The keypad hosted by the graphical setup's own overlay and window widget: its picture fills the window, the setup's
// pointer reading hands it the pointer over its picture, a click there types through the board's console, and the
// setup itself sees no button.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "board/devices/console_input.h"
#include "board/keypad/keypad.h"
#include "gui/app/pointer_object.h"
#include "gui/kit/picture.h"
#include "gui/overlay/gop_overlay.h"
#include "tests/host/board/keypad/placed_pointer.h"
#include "tests/host/widgets/pointer_page_fixture.h"
#include "uefi/handles.h"
#include "widgets/overlay/overlay_window_widget.h"

namespace {

constexpr uint32_t kPanel = 0x0B131D;
constexpr uint32_t kAccent = 0x1CECFE;
// Only the colour's 24 bits are compared, whatever the pixel's top byte holds.
constexpr uint32_t kRgbMask = 0xFFFFFF;

// Joins the real overlay, window widget and pointer object to a real keypad, with only the
// platform pointer placed by hand. Tests move platform_ and call Read() to let one pointer sample
// run through the whole chain.
class KeypadInSetupTest : public pointer_page::PointerPageTest {
 protected:
  void SetUp() override {
    auto console = ConsoleInput::Start();
    ASSERT_TRUE(console);
    console_ = *std::move(console);
    std::ifstream file(KEYPAD_FONT_FILE, std::ios::binary);
    auto painter = KeypadPainter::Create({std::istreambuf_iterator<char>(file), {}});
    ASSERT_TRUE(painter);
    keypad_ = std::make_unique<Keypad>(*std::move(painter));
    // The keypad's protocol is installed before the overlay is built and used, so that it is
    // already there when the overlay needs it.
    auto installed = InstalledProtocol::Install(keypad_->protocol());
    ASSERT_TRUE(installed);
    installed_ = *std::move(installed);
    overlay_.emplace(&windows_, HostConsoles::Of(firmware_).display().protocol(), &platform_.protocol());
    pointerObject_.SetOverlay(&*overlay_);
  }
  void TearDown() override {
    // The overlay goes first, while the keypad's protocol is still installed. The protocol is then
    // withdrawn before the keypad behind it is destroyed with the members.
    overlay_.reset();
    installed_.Uninstall();
  }

  // As the edit box of a numeric field opens it: enable, the input mode, show.
  void OpenNumericPad() {
    ASSERT_EQ(overlay_->Enable(*root_, nullptr), EFI_SUCCESS);
    overlay_->SetInputMode(OverlayMode::Digits);
    overlay_->Show();
  }

  const Bitmap* Shown() {
    OverlayWindow* window = windows_.Last();
    // Gives null when no window has been created, or when its content has no picture yet, so
    // callers check it before reading pixels.
    const Picture* picture = window && window->ContentView() ? window->ContentView()->GetImage() : nullptr;
    return picture ? &picture->GetBitmap() : nullptr;
  }

  // One turn of the setup's pointer reading with the platform pointer where it is now.
  PointerState Read() {
    PointerState state;
    // Reading is not passive: the same call that reports the setup's state also passes the pointer
    // to the keypad. That is why tests call Read() even where they ignore its result.
    pointerObject_.GetState(state);
    return state;
  }

  std::pair<int32_t, int32_t> SevenOnScreen() {
    const KeypadKey& seven = keypad_->layout().keys.front();
    EXPECT_EQ(seven.character, u'7');
    const KeypadRect cap = KeypadKeyRect(seven);
    GopOverlayProtocol& component = keypad_->protocol();
    int32_t top = 0;
    int32_t left = 0;
    component.GetPosition(&component, 0, &top, &left);
    // On the cap's face, below its label.
    return {left + cap.x + cap.width / 2, top + cap.y + cap.height - 6};
  }

  // Passes each request to the real factory and remembers the window it returned, so tests can
  // look inside the overlay's window. It keeps a plain pointer and doesn't own the window.
  class RecordingWindows final : public OverlayWindowFactory {
   public:
    OverlayWindow* OverlayWindowCreate(CView& parent, GopOverlayProtocol& overlay) override {
      last_ = real_.OverlayWindowCreate(parent, overlay);
      return last_;
    }
    OverlayWindow* Last() const { return last_; }

   private:
    OverlayWindows real_;
    OverlayWindow* last_ = nullptr;
  };

  std::unique_ptr<ConsoleInput> console_;
  std::unique_ptr<Keypad> keypad_;
  InstalledProtocol installed_;
  RecordingWindows windows_;
  PlacedPointer platform_;
  // Built from platform_, which therefore has to be declared above it.
  GuiPointerObject pointerObject_{platform_.protocol(), kPageWidth, kPageHeight};
  // Optional because it can only be built in SetUp(), and so that TearDown() can destroy it ahead
  // of the other members.
  std::optional<GopOverlay> overlay_;
};

TEST_F(KeypadInSetupTest, ItsPictureFillsTheSetupsWindowWhereItChoseToBe) {
  OpenNumericPad();
  OverlayWindow* window = windows_.Last();
  ASSERT_NE(window, nullptr);
  const CView* content = window->ContentView();
  GopOverlayProtocol& component = keypad_->protocol();
  int32_t top = 0;
  int32_t left = 0;
  component.GetPosition(&component, 0, &top, &left);
  // The content view is compared with the position that the keypad itself reports, so the window's
  // frame must be laid around the picture without shifting it.
  EXPECT_EQ(content->GetAbsoluteX(), left);
  EXPECT_EQ(content->GetAbsoluteY(), top);
  EXPECT_EQ(content->GetWidth(), static_cast<int32_t>(KeypadWidth(KeypadNumericLayout())));
  const Bitmap* shown = Shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->At(0, 0) & kRgbMask, kPanel);
  // The whole frame stays on the screen.
  EXPECT_LE(window->View()->GetAbsoluteX() + window->View()->GetWidth(), kPageWidth);
  EXPECT_LE(window->View()->GetAbsoluteY() + window->View()->GetHeight(), kPageHeight);
  EXPECT_GE(window->View()->GetAbsoluteY(), 0);
}

TEST_F(KeypadInSetupTest, AClickOnAKeyTypesItAndTheSetupSeesNoButton) {
  OpenNumericPad();
  KeyCodeProtocol* keys = LocateProtocol<KeyCodeProtocol>();
  ASSERT_NE(keys, nullptr);
  std::tie(platform_.x, platform_.y) = SevenOnScreen();
  platform_.code = PointerButtonCode::Left;
  // The press lies over the keypad's picture, so the keypad takes it and the setup's state shows
  // no left button.
  EXPECT_FALSE(Read().left);
  // Held down, the key is lit in the setup's window.
  GopOverlayProtocol& component = keypad_->protocol();
  int32_t top = 0;
  int32_t left = 0;
  component.GetPosition(&component, 0, &top, &left);
  ASSERT_NE(Shown(), nullptr);
  // The pointer is in screen coordinates, so the picture's corner is subtracted to find the pixel
  // under it.
  EXPECT_EQ(Shown()->At(static_cast<uint32_t>(platform_.x - left), static_cast<uint32_t>(platform_.y - top)) & kRgbMask,
            kAccent);
  KeyCodeData key{};
  // Nothing is typed while the button is down. The key arrives with the release that is read
  // below.
  EXPECT_EQ(keys->ReadKey(keys, &key), EFI_NOT_READY);

  platform_.code = PointerButtonCode::None;
  Read();
  ASSERT_EQ(keys->ReadKey(keys, &key), EFI_SUCCESS);
  EXPECT_EQ(key.key.unicodeChar, u'7');
  // One click gives one key, so the queue must be empty again.
  EXPECT_EQ(keys->ReadKey(keys, &key), EFI_NOT_READY);
}

TEST_F(KeypadInSetupTest, APressOutsideItsPictureIsTheSetupsAndTypesNothing) {
  OpenNumericPad();
  KeyCodeProtocol* keys = LocateProtocol<KeyCodeProtocol>();
  // This point must stay outside the keypad's picture. If the layout or the position chosen for
  // the pad grows to cover it, the press would go to the keypad instead.
  platform_.x = 100;
  platform_.y = 100;
  platform_.code = PointerButtonCode::Left;
  EXPECT_TRUE(Read().left);
  platform_.code = PointerButtonCode::None;
  // The release is read as well, because a key is typed on release and checking after the press
  // alone would miss it.
  Read();
  KeyCodeData key{};
  EXPECT_EQ(keys->ReadKey(keys, &key), EFI_NOT_READY);
}

}  // namespace
