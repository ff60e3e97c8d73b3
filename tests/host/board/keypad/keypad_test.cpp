#include "board/keypad/keypad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "board/devices/console_input.h"
#include "tests/host/board/keypad/placed_pointer.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"

namespace {

// Colours as 0xRRGGBB: the pixels' fourth byte is not part of the picture.
constexpr uint32_t kPanel = 0x0B131D;
constexpr uint32_t kAccent = 0x1CECFE;

uint32_t Rgb(const BltPixel& pixel) { return uint32_t{pixel.red} << 16 | uint32_t{pixel.green} << 8 | pixel.blue; }

std::vector<uint8_t> LabelFace() {
  std::ifstream file(KEYPAD_FONT_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class KeypadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto console = ConsoleInput::Start();
    ASSERT_TRUE(console);
    console_ = *std::move(console);
    keys_ = LocateProtocol<KeyCodeProtocol>();
    ASSERT_NE(keys_, nullptr);
    auto painter = KeypadPainter::Create(LabelFace());
    ASSERT_TRUE(painter);
    keypad_ = std::make_unique<Keypad>(*std::move(painter));
    GopOverlayProtocol& overlay = keypad_->protocol();
    ASSERT_EQ(overlay.RegisterGraphicsOutput(&overlay, &display().protocol(), 1), EFI_SUCCESS);
    ASSERT_EQ(overlay.Start(&overlay), EFI_SUCCESS);
  }

  HostGraphics& display() { return HostConsoles::Of(firmware_).display(); }
  GopOverlayProtocol& overlay() { return keypad_->protocol(); }

  struct Place {
    int32_t left;
    int32_t top;
  };
  Place Where() {
    Place place{};
    EXPECT_EQ(overlay().GetPosition(&overlay(), 0, &place.top, &place.left), EFI_SUCCESS);
    return place;
  }

  // The middle of the first key of the layout that types `character`, in screen pixels.
  std::pair<int32_t, int32_t> KeyMiddle(char16_t character, KeypadKeyKind kind = KeypadKeyKind::Character) {
    for (const KeypadKey& key : keypad_->layout().keys) {
      if (key.kind != kind || (kind == KeypadKeyKind::Character && key.character != character)) continue;
      const KeypadRect cap = KeypadKeyRect(key);
      const Place place = Where();
      return {place.left + cap.x + cap.width / 2, place.top + cap.y + cap.height / 2};
    }
    ADD_FAILURE() << "no such key";
    return {};
  }

  // The pointer goes down at one point and comes up at another, the setup handing it over each time.
  void Click(std::pair<int32_t, int32_t> down, std::pair<int32_t, int32_t> up, bool leaveBetween = false) {
    std::tie(pointer_.x, pointer_.y) = down;
    pointer_.code = PointerButtonCode::Left;
    overlay().SetPointer(&overlay(), &pointer_.protocol());
    if (leaveBetween) overlay().SetPointer(&overlay(), nullptr);
    std::tie(pointer_.x, pointer_.y) = up;
    pointer_.code = PointerButtonCode::None;
    overlay().SetPointer(&overlay(), &pointer_.protocol());
  }
  void Click(std::pair<int32_t, int32_t> at) { Click(at, at); }

  std::vector<KeyCodeData> Typed() {
    std::vector<KeyCodeData> typed;
    KeyCodeData key{};
    while (Succeeded(keys_->ReadKey(keys_, &key))) typed.push_back(key);
    return typed;
  }

  HostFirmware firmware_;
  std::unique_ptr<ConsoleInput> console_;
  KeyCodeProtocol* keys_ = nullptr;
  std::unique_ptr<Keypad> keypad_;
  PlacedPointer pointer_;
};

TEST_F(KeypadTest, ShowsItsPictureBottomRightOnTheScreenItWasGiven) {
  ASSERT_EQ(overlay().SetMode(&overlay(), OverlayMode::Digits), EFI_SUCCESS);
  uint32_t width = 0;
  uint32_t height = 0;
  ASSERT_EQ(overlay().GetSize(&overlay(), &width, &height), EFI_SUCCESS);
  const Place place = Where();
  EXPECT_EQ(place.left + static_cast<int32_t>(width) + Keypad::kScreenMargin, static_cast<int32_t>(display().width()));
  EXPECT_EQ(place.top + static_cast<int32_t>(height) + Keypad::kScreenMargin, static_cast<int32_t>(display().height()));
  EXPECT_FALSE(overlay().shown);
  EXPECT_NE(Rgb(display().At(place.left, place.top)), kPanel);

  ASSERT_EQ(overlay().Show(&overlay()), EFI_SUCCESS);
  EXPECT_TRUE(overlay().shown);
  EXPECT_EQ(Rgb(display().At(place.left, place.top)), kPanel);
  EXPECT_EQ(Rgb(display().At(place.left + width - 1, place.top + height - 1)), kPanel);
  // The text layout is wider than the pad.
  ASSERT_EQ(overlay().SetMode(&overlay(), OverlayMode::Keys), EFI_SUCCESS);
  uint32_t textWidth = 0;
  overlay().GetSize(&overlay(), &textWidth, &height);
  EXPECT_GT(textWidth, width);
}

TEST_F(KeypadTest, TypesTheKeyThatWasPressedAndLetGoThroughTheConsole) {
  overlay().SetMode(&overlay(), OverlayMode::Digits);
  overlay().Show(&overlay());
  Click(KeyMiddle(u'7'));
  Click(KeyMiddle(u'-'));
  Click(KeyMiddle(0, KeypadKeyKind::Backspace));
  Click(KeyMiddle(0, KeypadKeyKind::Enter));
  const std::vector<KeyCodeData> typed = Typed();
  ASSERT_EQ(typed.size(), 4u);
  EXPECT_EQ(typed[0].key.unicodeChar, u'7');
  EXPECT_EQ(typed[0].position, KeyPosition{static_cast<uint32_t>(KeyPosition::E0) + 7});
  EXPECT_EQ(typed[1].key.unicodeChar, u'-');
  EXPECT_EQ(typed[2].key.unicodeChar, u'\b');
  EXPECT_EQ(typed[2].position, KeyPosition::Backspace);
  EXPECT_EQ(typed[3].key.unicodeChar, u'\r');
  EXPECT_EQ(typed[3].position, KeyPosition::Enter);
}

TEST_F(KeypadTest, TypesNothingForAPressThatEndsElsewhereOrLeavesTheWindow) {
  overlay().SetMode(&overlay(), OverlayMode::Digits);
  overlay().Show(&overlay());
  Click(KeyMiddle(u'7'), KeyMiddle(u'8'));
  Click(KeyMiddle(u'5'), KeyMiddle(u'5'), /*leaveBetween=*/true);
  const Place place = Where();
  Click({place.left + 1, place.top + 1});
  EXPECT_TRUE(Typed().empty());
  // While hidden it follows no pointer at all.
  overlay().Hide(&overlay());
  Click(KeyMiddle(u'5'));
  EXPECT_TRUE(Typed().empty());
}

TEST_F(KeypadTest, AConsoleResetDropsWhatWasTypedAhead) {
  overlay().SetMode(&overlay(), OverlayMode::Digits);
  overlay().Show(&overlay());
  Click(KeyMiddle(u'1'));
  Click(KeyMiddle(u'2'));
  ASSERT_EQ(keys_->Reset(keys_, false), EFI_SUCCESS);
  EXPECT_TRUE(Typed().empty());
}

TEST_F(KeypadTest, ShiftTypesCapitalsUntilItIsStruckAgain) {
  overlay().SetMode(&overlay(), OverlayMode::Keys);
  overlay().Show(&overlay());
  Click(KeyMiddle(u'q'));
  Click(KeyMiddle(0, KeypadKeyKind::Shift));
  Click(KeyMiddle(u'q'));
  Click(KeyMiddle(u'1'));
  Click(KeyMiddle(0, KeypadKeyKind::Shift));
  Click(KeyMiddle(u' '));
  const std::vector<KeyCodeData> typed = Typed();
  ASSERT_EQ(typed.size(), 4u);
  EXPECT_EQ(typed[0].key.unicodeChar, u'q');
  EXPECT_EQ(typed[1].key.unicodeChar, u'Q');
  EXPECT_EQ(typed[1].keyState.keyShiftState, kShiftStateValid | kLeftShiftPressed);
  EXPECT_EQ(typed[2].key.unicodeChar, u'1');
  EXPECT_EQ(typed[3].key.unicodeChar, u' ');
  EXPECT_EQ(typed[3].position, KeyPosition::SpaceBar);
}

TEST_F(KeypadTest, RendersItsCurrentPictureWithThePressedKeyLit) {
  overlay().SetMode(&overlay(), OverlayMode::Digits);
  overlay().Show(&overlay());
  const std::vector<BltPixel> idle(keypad_->Picture().begin(), keypad_->Picture().end());
  std::vector<BltPixel> rendered(idle.size());
  EXPECT_EQ(overlay().Render(&overlay(), rendered.data(), rendered.size() * sizeof(BltPixel) - 4), EFI_BAD_BUFFER_SIZE);
  ASSERT_EQ(overlay().Render(&overlay(), rendered.data(), rendered.size() * sizeof(BltPixel)), EFI_SUCCESS);
  EXPECT_EQ(rendered, idle);

  const auto [x, y] = KeyMiddle(u'1');
  pointer_.x = x;
  pointer_.y = y + 14;  // Below the label, on the cap's face.
  pointer_.code = PointerButtonCode::Left;
  overlay().SetPointer(&overlay(), &pointer_.protocol());
  overlay().Render(&overlay(), rendered.data(), rendered.size() * sizeof(BltPixel));
  const Place place = Where();
  const uint32_t width = KeypadWidth(keypad_->layout());
  EXPECT_EQ(Rgb(rendered[size_t(pointer_.y - place.top) * width + size_t(pointer_.x - place.left)]), kAccent);
  // The screen shows the lit key too.
  EXPECT_EQ(Rgb(display().At(pointer_.x, pointer_.y)), kAccent);
}

TEST_F(KeypadTest, DrawsWhereItWasMovedTo) {
  overlay().SetMode(&overlay(), OverlayMode::Digits);
  ASSERT_EQ(overlay().SetPosition(&overlay(), 0, 100, 40), EFI_SUCCESS);
  EXPECT_EQ(overlay().SetPosition(&overlay(), 1, 0, 0), EFI_INVALID_PARAMETER);
  overlay().Show(&overlay());
  EXPECT_EQ(Where().left, 40);
  EXPECT_EQ(Where().top, 100);
  EXPECT_EQ(Rgb(display().At(40, 100)), kPanel);
  EXPECT_NE(Rgb(display().At(39, 99)), kPanel);
  // A mode that changes the layout keeps the place that the window was moved to.
  overlay().SetMode(&overlay(), OverlayMode::Keys);
  EXPECT_EQ(Where().left, 40);
}

}  // namespace

namespace {

TEST(KeypadLayout, EveryKeyLiesInThePictureAndNoTwoCapsMeet) {
  for (const KeypadLayout* layout : {&KeypadNumericLayout(), &KeypadTextLayout()}) {
    const auto width = static_cast<int32_t>(KeypadWidth(*layout));
    const auto height = static_cast<int32_t>(KeypadHeight(*layout));
    for (size_t index = 0; index < layout->keys.size(); ++index) {
      const KeypadRect cap = KeypadKeyRect(layout->keys[index]);
      EXPECT_GE(cap.x, kKeypadPadding);
      EXPECT_LE(cap.x + cap.width, width - kKeypadPadding);
      EXPECT_LE(cap.y + cap.height, height - kKeypadPadding);
      // Each corner of a cap finds that cap and no other.
      for (const auto& [x, y] : {std::pair{cap.x, cap.y}, std::pair{cap.x + cap.width - 1, cap.y + cap.height - 1}}) {
        EXPECT_EQ(KeypadKeyAt(*layout, x, y), index);
      }
    }
    EXPECT_EQ(KeypadKeyAt(*layout, kKeypadPadding - 1, kKeypadPadding), std::nullopt);
  }
}

}  // namespace
