// The setup passwords' screen, keys and platform in the firmware: the prompt drawn through the text screen and read
// from the console's keys, the security record, the event groups and the build's hooks.
#pragma once

#include <memory>

#include "engine/passwords/password_needs.h"
#include "forms/text/text_screen.h"
#include "uefi/text.h"

class EngineStrings;
class SetupEngine;

// The cells that `text` takes on the console, where a wide glyph (Chinese, Japanese, Korean) takes two; one a unit
// when the font cannot say.
size_t PromptCells(EngineStrings& strings, StringView text);
// The longest start of `text` that takes at most `cells`.
String PromptFitted(EngineStrings& strings, StringView text, size_t cells);

// The prompt on the engine's text screen, which keeps what lay under it. Keys are polled, never waited for: the POST
// prompt may run at TPL_CALLBACK, where WaitForEvent fails.
class ConsolePasswordPrompt final : public PasswordConsole {
 public:
  explicit ConsolePasswordPrompt(SetupEngine& engine) : engine_(engine) {}

  void ScreenSave() override;
  // Without a saved screen the prompt leaves a clear one.
  void ScreenRestore() override;
  void ScreenClear() override;
  size_t StringWidth(StringId id) override;
  void PasswordPromptBoxDraw(StringId title, size_t width, size_t labelLines, size_t& column, size_t& row) override;
  void PasswordMessageShow(size_t width, StringId id, size_t column, size_t row, bool wait) override;
  Status PasswordRead(std::span<char16_t> buffer, size_t column, size_t row) override;
  [[noreturn]] void DeadKeyLoop() override;

 private:
  String Text(StringId id);
  TextScreen& Screen();
  // Draws one line of the box and sends it to the console.
  void LineShow(size_t column, size_t row, size_t width, uint8_t attribute, StringView text);

  SetupEngine& engine_;
  std::unique_ptr<ScreenBuffer> saved_;
};

class EnginePasswordPlatform final : public PasswordPlatform {
 public:
  explicit EnginePasswordPlatform(SetupEngine& engine) : engine_(engine) {}

  std::optional<std::span<const uint8_t>> SecurityRecord() override;
  uint8_t CheckUserPasswordRequest() override;
  void GroupSignal(const Guid& group) override;
  void StatusCodeReport(uint32_t type, uint32_t value) override;
  void PromptKeysPrepare() override;
  void EncodeThroughHook(MutableBytes buffer) override;
  void SetupEnterNotify() override;

 private:
  SetupEngine& engine_;
};

// The passwords' functions as the hook table names them.
uint64_t PostPasswordOnRequest(SetupEngine& engine);
void SetupEntryPasswordCheck(SetupEngine& engine);
void PasswordEncode(SetupEngine& engine, void* buffer, uint64_t byteLength);
