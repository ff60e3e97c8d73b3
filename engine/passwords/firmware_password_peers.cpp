#include "engine/passwords/firmware_password_peers.h"

#include <algorithm>

#include "engine/passwords/setup_passwords.h"
#include "engine/setup_engine.h"
#include "protocols/console_control.h"
#include "protocols/key_code.h"
#include "uefi/debug.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace {

constexpr Guid kSecurityRecordGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;
// The record's bytes that the prompt reads: 0 to 69.
constexpr size_t kSecurityRecordSize = 70;
constexpr Variable kCheckUserPassword{u"CheckUserPSW", "EF08280A-BC68-491B-AB3B-592562DAE583"_guid};

constexpr uint8_t kBoxAttribute = 0x1F;
constexpr uint8_t kFieldAttribute = 0x71;
// The frame, and the line below the entry line.
constexpr size_t kBoxFrameRows = 3;
constexpr size_t kEntryRows = 1;
constexpr size_t kBoxMargin = 4;
constexpr size_t kTitleMargin = 6;
constexpr size_t kDefaultColumns = 80, kDefaultRows = 24;
constexpr char16_t kEnter = 13, kBackspace = 8;
constexpr char16_t kFirstPrintable = 0x20, kLastPrintable = 0x7E;
constexpr Duration kKeyPoll = Milliseconds(10);

// Around the before-setup hooks: the signal that setup is being entered, and its progress code.
constexpr Guid kSetupEnterSignal = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
constexpr uint32_t kProgressCode = 0x00000001;
constexpr uint32_t kSetupEnterProgress = 0x03050007;

SimpleTextOutputProtocol* ConsoleOut() { return gSystem->conOut; }

// The grid follows the console's mode; a console that cannot say its mode gets the smallest grid.
void GridMatchConsole(TextScreen& screen) {
  SimpleTextOutputProtocol* out = ConsoleOut();
  size_t columns = 0, rows = 0;
  if (!out || !out->mode || Failed(out->QueryMode(out, static_cast<size_t>(out->mode->mode), &columns, &rows))) {
    screen.SetGridSize(kDefaultColumns, kDefaultRows);
    return;
  }
  if (columns != screen.columns() || rows != screen.rows()) screen.ConsoleSetModeForSize();
}

// Through the key-code protocol of the console's input handle, else through ConIn.
bool KeyTryRead(InputKey& key) {
  if (auto* keys = ProtocolOn<KeyCodeProtocol>(gSystem->consoleInHandle)) {
    KeyCodeData record{};
    if (Failed(keys->ReadKey(keys, &record)) || KeyIsStateOnly(record)) return false;
    key = record.key;
    return true;
  }
  return gSystem->conIn && Succeeded(gSystem->conIn->ReadKeyStroke(gSystem->conIn, &key));
}

// The next key, polled.
InputKey KeyRead() {
  InputKey key{};
  while (!KeyTryRead(key)) Stall(kKeyPoll);
  return key;
}

}  // namespace

String ConsolePasswordPrompt::Text(StringId id) {
  Result<String> text = engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), id);
  return text ? *std::move(text) : String();
}

TextScreen& ConsolePasswordPrompt::Screen() {
  TextScreen& screen = engine_.textScreen();
  if (!screen.ready()) screen.ScreenBuffersCreate();
  return screen;
}

void ConsolePasswordPrompt::ScreenSave() { saved_ = Screen().ScreenSave(); }

void ConsolePasswordPrompt::ScreenRestore() {
  if (saved_) {
    Screen().ScreenRestore(saved_);
  } else {
    ScreenClear();
  }
}

void ConsolePasswordPrompt::ScreenClear() {
  TextScreen& screen = Screen();
  screen.ScreenClear();
  screen.ScreenFlush();
}

void ConsolePasswordPrompt::LineShow(size_t column, size_t row, size_t width, uint8_t attribute, StringView text) {
  TextScreen& screen = Screen();
  screen.ScreenFillArea(column, row, width, 1, attribute);
  if (!text.empty()) screen.ScreenDrawString(column, row, text, attribute);
  screen.MarkDirty(row, row);
  screen.ScreenFlush();
}

size_t PromptCells(EngineStrings& strings, StringView text) {
  const size_t cells = strings.StrDisplayWidth(text) / EngineStrings::kGlyphHeight;
  return cells != 0 || text.empty() ? cells : text.size();
}

String PromptFitted(EngineStrings& strings, StringView text, size_t cells) {
  size_t length = std::min(text.size(), cells);
  while (length > 0 && PromptCells(strings, text.substr(0, length)) > cells) --length;
  return String(text.substr(0, length));
}

size_t ConsolePasswordPrompt::StringWidth(StringId id) { return PromptCells(engine_.strings(), Text(id)); }

void ConsolePasswordPrompt::PasswordPromptBoxDraw(StringId title, size_t width, size_t labelLines, size_t& column,
                                                  size_t& row) {
  TextScreen& screen = Screen();
  // The prompt may come while the logo is up: the console goes back to text and the picture goes with it.
  if (auto* control = LocateProtocol<ConsoleControlProtocol>()) control->SetMode(control, ConsoleScreenMode::Text);
  GridMatchConsole(screen);
  engine_.logo().GopClearScreen();
  screen.ScreenClear();
  screen.ScreenFlush();

  const size_t columns = screen.columns(), rows = screen.rows();
  const String text = Text(title);
  const size_t boxWidth =
      std::min(std::max(width + kBoxMargin, PromptCells(engine_.strings(), text) + kTitleMargin), columns - 2);
  const TextScreen::WrappedText wrapped = screen.ScreenWrapText(text, boxWidth - 2);
  const size_t titleLines = std::max<size_t>(wrapped.lineCount, 1);
  const size_t boxHeight = std::min(kBoxFrameRows + titleLines + labelLines + kEntryRows, rows);
  const size_t left = (columns - boxWidth) / 2;
  const size_t top = (rows - boxHeight) / 2;
  screen.ScreenDrawBox(left, top, boxWidth, boxHeight, kBoxAttribute, true, false);
  size_t line = 0;
  for (StringView shown : TextLines(wrapped.text)) {
    screen.ScreenDrawAligned(left + 1, left + boxWidth - 1, top + 1 + line++, TextAlign::Centre, shown, kBoxAttribute);
  }
  screen.MarkDirty(top, top + boxHeight - 1);
  screen.ScreenFlush();
  column = (columns - width) / 2 + 1;
  row = top + titleLines + labelLines + 1;
}

void ConsolePasswordPrompt::PasswordMessageShow(size_t width, StringId id, size_t column, size_t row, bool wait) {
  LineShow(column, row, width, kBoxAttribute, PromptFitted(engine_.strings(), Text(id), width));
  if (!wait) return;
  while (KeyRead().unicodeChar != kEnter) {
  }
  LineShow(column, row, width, kBoxAttribute, {});
}

Status ConsolePasswordPrompt::PasswordRead(std::span<char16_t> buffer, size_t column, size_t row) {
  std::fill(buffer.begin(), buffer.end(), 0);
  size_t length = 0;
  for (;;) {
    LineShow(column, row, buffer.size(), kFieldAttribute, String(length, u'*'));
    if (SimpleTextOutputProtocol* out = ConsoleOut()) {
      out->SetCursorPosition(out, column + std::min(length, buffer.size() - 1), row);
      out->EnableCursor(out, true);
    }
    const InputKey key = KeyRead();
    if (key.scanCode == ScanCode::Escape) {
      std::fill(buffer.begin(), buffer.end(), 0);
      return EFI_ABORTED;
    }
    if (key.unicodeChar == 0 && key.scanCode == ScanCode::Null) {
      HookCallVoid(engine_, engine_.hooks().rejectedKey, EmptyHook);
    } else if (key.unicodeChar == kBackspace) {
      if (length > 0) buffer[--length] = 0;
    } else if (key.unicodeChar == kEnter) {
      return EFI_SUCCESS;
    } else if (key.unicodeChar >= kFirstPrintable && key.unicodeChar <= kLastPrintable && length < buffer.size()) {
      buffer[length++] = key.unicodeChar;
    }
  }
}

void ConsolePasswordPrompt::DeadKeyLoop() {
  DebugPrint("Passwords: every try failed; the machine stops here");
  for (;;) (void)KeyRead();
}

std::optional<std::span<const uint8_t>> EnginePasswordPlatform::SecurityRecord() {
  const uint8_t* record = LocateProtocol<uint8_t>(kSecurityRecordGuid);
  if (!record) return std::nullopt;
  return std::span<const uint8_t>(record, kSecurityRecordSize);
}

uint8_t EnginePasswordPlatform::CheckUserPasswordRequest() {
  const Result<uint8_t> value = kCheckUserPassword.ReadAs<uint8_t>();
  return value ? *value : 0;
}

void EnginePasswordPlatform::GroupSignal(const Guid& group) {
  Result<Event> event = Event::InGroup(group, Tpl::Callback, [] {});
  if (!event) return;
  (void)event->Signal();
  event->Close();
}

// The firmware offers no status-code service that the engine reaches yet; the log keeps the codes.
void EnginePasswordPlatform::StatusCodeReport(uint32_t type, uint32_t value) {
  DebugPrint("Passwords: status code %x of type %x", value, type);
}

void EnginePasswordPlatform::PromptKeysPrepare() {
  HookCallArgs2(engine_, engine_.hooks().postKeyCheck, nullptr, nullptr, 0);
  if (gSystem->conIn) gSystem->conIn->Reset(gSystem->conIn, false);
}

void EnginePasswordPlatform::EncodeThroughHook(MutableBytes buffer) {
  HookCallArgs2(engine_, engine_.hooks().encodePassword, PasswordEncode, buffer.data(), buffer.size());
}

void EnginePasswordPlatform::SetupEnterNotify() {
  ProtocolSignal(kSetupEnterSignal);
  HookCallVoid(engine_, engine_.hooks().beforeSetupEnter, ::SetupEntryPasswordCheck);
  ProtocolSignal(kSetupEnterSignal);
  StatusCodeReport(kProgressCode, kSetupEnterProgress);
}

uint64_t PostPasswordOnRequest(SetupEngine& engine) { return engine.passwords().PostPasswordOnRequest(); }

void SetupEntryPasswordCheck(SetupEngine& engine) { engine.passwords().SetupEntryPasswordCheck(); }

void PasswordEncode(SetupEngine&, void* buffer, uint64_t byteLength) {
  if (buffer) PasswordEncode(MutableBytes(static_cast<uint8_t*>(buffer), static_cast<size_t>(byteLength)));
}
