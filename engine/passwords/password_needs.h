// What the setup passwords need of the screen, the keys and the platform: the prompt's box, message line and entry
// field, the dead stop after a failed prompt, the platform security record and the encoding hooks. The engine gives
// them from the text screen and the firmware; a test gives fakes.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "forms/expressions/access_level.h"
#include "uefi/base.h"
#include "uefi/bytes.h"
#include "uefi/guid.h"
#include "uefi/status.h"

// Where the prompt runs: at POST, or at setup entry.
enum class PromptMode : uint8_t { Post = 0, SetupEntry = 1 };

// The prompt's drawing and input steps.
class PasswordConsole {
 public:
  // Saves the text screen before the prompt and puts it back after.
  virtual void ScreenSave() = 0;
  virtual void ScreenRestore() = 0;
  // Clears the text screen and flushes it, once the prompt has succeeded.
  virtual void ScreenClear() = 0;
  // The display width of the string, in cells.
  virtual size_t StringWidth(StringId id) = 0;
  // Draws the box titled with the string, with `labelLines` lines between the title and the entry line and one
  // below it; returns the entry position.
  virtual void PasswordPromptBoxDraw(StringId title, size_t width, size_t labelLines, size_t& column, size_t& row) = 0;
  // Shows the string on one line; with `wait`, waits for Enter and then blanks the line.
  virtual void PasswordMessageShow(size_t width, StringId id, size_t column, size_t row, bool wait) = 0;
  // Reads up to `buffer.size()` characters, shown as '*'; EFI_ABORTED on Escape.
  virtual Status PasswordRead(std::span<char16_t> buffer, size_t column, size_t row) = 0;
  // Waits for keys for ever. The prompt can run at TPL_CALLBACK, where WaitForEvent fails, so this polls.
  // It returns only in a test.
  virtual void DeadKeyLoop() = 0;
  // The whole prompt, when another driver takes it over: the level that it granted, None when every try failed.
  // Nothing when the engine's own prompt is to run.
  virtual std::optional<AccessLevel> PasswordPromptTakenOver(PromptMode, size_t& /*attemptsLeft*/) {
    return std::nullopt;
  }

 protected:
  ~PasswordConsole() = default;
};

// The platform around the prompt.
class PasswordPlatform {
 public:
  // The platform security record's bytes, or nothing when the record is missing.
  virtual std::optional<std::span<const uint8_t>> SecurityRecord() = 0;
  // CheckUserPSW: a one-byte request to prompt at POST; 0 when it cannot be read.
  virtual uint8_t CheckUserPasswordRequest() = 0;
  // Signals an event group, and reports a status code (progress or error).
  virtual void GroupSignal(const Guid& group) = 0;
  virtual void StatusCodeReport(uint32_t type, uint32_t value) = 0;
  // Runs the key-check hooks and resets ConIn before the prompt.
  virtual void PromptKeysPrepare() = 0;
  // Encodes in place through the build's encoding hooks.
  virtual void EncodeThroughHook(MutableBytes buffer) = 0;
  // The setup-enter signal, the before-setup hooks (which hold the setup-entry prompt) and the progress code that
  // says setup is being entered.
  virtual void SetupEnterNotify() = 0;

 protected:
  ~PasswordPlatform() = default;
};
