// A firmware life with what the text kinds draw on: the engine's strings in a package of their own (with the ids
// the boxes use), the text screen over the host's ConOut, the key-code protocol over the host keyboard, and key hooks
// that map keys as the engine's default table does.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>

#include "board/devices/console_input.h"
#include "forms/text/text_context.h"
#include "forms/text/text_string_ids.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_consoles.h"
#include "uefi/text.h"

class FakeTextHooks : public TextHooks {
 public:
  KeyAction HookMapKeyAction(const KeyCodeData& key) override {
    switch (key.key.scanCode) {
      case ScanCode::Up: return KeyAction::Up;
      case ScanCode::Down: return KeyAction::Down;
      case ScanCode::Left: return KeyAction::Left;
      case ScanCode::Right: return KeyAction::Right;
      case ScanCode::Home: return KeyAction::Home;
      case ScanCode::End: return KeyAction::End;
      case ScanCode::PageUp: return KeyAction::PageUp;
      case ScanCode::PageDown: return KeyAction::PageDown;
      case ScanCode::Escape: return KeyAction::Escape;
      default: break;
    }
    const char16_t c = key.key.unicodeChar;
    if (c == u'\r') return KeyAction::Enter;
    if (c == 8) return KeyAction::Backspace;
    if (c == u'\t') return KeyAction::Tab;
    if (c == u' ') return KeyAction::Space;
    if (c == u'+') return KeyAction::Plus;
    if (c == u'-') return KeyAction::Minus;
    if (c == u'k') return KeyAction::LetterK;
    if (c == u'm') return KeyAction::LetterM;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return KeyAction::Letter;
    if (c >= u'0' && c <= u'9') return KeyAction::Digit;
    return KeyAction::None;
  }
  void HookRejectedKey() override { ++rejected; }
  TextBoxColors HookGetColorScheme() override { return colors; }

  size_t rejected = 0;
  TextBoxColors colors;
};

class TextFixture : public testing::Test {
 protected:
  // The engine's texts that the tests show, at their fixed ids.
  static std::map<StringId, StringView> EngineTexts() {
    namespace ids = text_string;
    return {{ids::kInvalidPassword, u"Invalid Password"},
            {ids::kSaveAndExitTitle, u"Save & Exit Setup"},
            {ids::kSaveAndExit, u"Save configuration and exit?"},
            {ids::kOk, u"Ok"},
            {ids::kCancel, u"Cancel"},
            {ids::kYes, u"Yes"},
            {ids::kNo, u"No"},
            {ids::kErrorTitle, u"ERROR"},
            {ids::kWarningTitle, u"WARNING"},
            {ids::kInvalidInputRange, u"Invalid Input Range"},
            {ids::kProgressBoxTitle, u"KYR Progress Box"},
            {ids::kProgressBoxMessage, u"Message Box for Progress Update"}};
  }

  TextFixture() {
    HiiServicesFind(hii_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(
        hii_fixture::kListGuid, {hii_fixture::StringsPackage("en-US", StringBlocks(EngineTexts()))});
    EXPECT_EQ(hii_.database->NewPackageList(hii_.database, hii_fixture::AsList(list), nullptr, &engineHandle_),
              EFI_SUCCESS);
    screen_.ScreenBuffersCreate();
    input_ = *ConsoleInput::Start();
  }

  // String blocks that give each text its id, skipping the ids in between.
  static std::vector<uint8_t> StringBlocks(const std::map<StringId, StringView>& texts) {
    ByteWriter blocks;
    StringId next = 1;
    for (const auto& [id, text] : texts) {
      for (; next < id;) {
        const uint8_t skip = static_cast<uint8_t>(std::min(id - next, 255));
        blocks.U8(hii_fixture::kSkip1).U8(skip);
        next += skip;
      }
      blocks.U8(hii_fixture::kStringUcs2).Utf16String(text);
      ++next;
    }
    return blocks.Take();
  }

  // Adds a string of the engine's package, in the package's language; its id.
  StringId AddString(StringView text) { return strings_.HiiSetStringLang(kEngineStrings, 0, "en-US", text); }

  // Keys typed one at a time, each once the one before has been read, as a person types while a box waits: a
  // box drops keys that queue up behind the one it reads. Once they are all typed, Escape follows, so that a box
  // left open closes; `overrun_` then tells the test.
  void TypeInTurn(std::vector<KeyData> keys) {
    toType_ = std::deque<KeyData>(keys.begin(), keys.end());
    overrun_ = false;
    typist_ = *Event::Timer(Tpl::Callback, [this] {
      if (keyboard().waiting() != 0) return;
      if (toType_.empty()) {
        overrun_ = true;
        keyboard().Press(ScanCode::Escape);
        return;
      }
      keyboard().Press(toType_.front());
      toType_.pop_front();
    });
    EXPECT_EQ(typist_.StartPeriodic(kTypingInterval), EFI_SUCCESS);
  }
  static KeyData Key(ScanCode scan) { return {{scan, 0}, {}}; }
  static KeyData Key(char16_t character) { return {{ScanCode::Null, character}, {}}; }
  static constexpr Duration kTypingInterval = Milliseconds(200);

  HostTextScreen& console() { return HostConsoles::Of(firmware_).screen(); }
  HostKeyboard& keyboard() { return HostConsoles::Of(firmware_).keyboard(); }

  // The console as text; with SETUPUI_TEXT_SHOTS naming a folder, also written there for a person to look at.
  String Shot(std::string_view name) {
    const String text = console().Text();
    if (const char* folder = std::getenv("SETUPUI_TEXT_SHOTS")) {
      std::ofstream out(std::string(folder) + "/" + std::string(name) + ".txt");
      for (size_t row = 0; row < console().rows(); ++row) out << ToUtf8(console().Line(row)) << '\n';
    }
    return text;
  }

  HostFirmware firmware_;
  HiiServices hii_;
  HiiHandle engineHandle_ = nullptr;
  EngineStrings strings_{hii_, engineHandle_};
  TextScreen screen_{strings_};
  FakeTextHooks hooks_;
  PostState postState_ = PostState::StartUp;
  TextContext context_{screen_, strings_, hooks_, postState_};
  std::unique_ptr<ConsoleInput> input_;
  std::deque<KeyData> toType_;
  bool overrun_ = false;
  Event typist_;
};
