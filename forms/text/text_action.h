// The input of the text boxes' modal loops: `KeyReadTimed` reads one key with a short wait, and `TextAction` turns a
// 100 ms tick and the keyboard into one pending action at a time, either a key or the ticks counted since the last
// action.
#pragma once

#include <variant>

#include "protocols/key_code.h"
#include "uefi/event.h"

// One key through the key-code protocol on the console-in handle, waiting up to 50 ms. Keys that queued up behind it
// are dropped, so that a box does not act on what was typed while the engine was busy. EFI_NOT_READY when no key
// came, or only a change of the shift or toggle keys.
Result<KeyCodeData> KeyReadTimed();

inline constexpr Duration kKeyWait = Milliseconds(50);
inline constexpr Duration kActionTick = Milliseconds(100);

struct TimerTicks {
  uint32_t count = 0;
};
// No action pending, a key, or the ticks counted since the last action.
using TextActionData = std::variant<std::monostate, KeyCodeData, TimerTicks>;

class TextAction {
 public:
  // Starts the tick timer; a timer that cannot be started only means that no tick arrives.
  TextAction();
  TextAction(const TextAction&) = delete;

  // Keeps a pending action; else delivers the counted ticks, else waits briefly for a key. EFI_NOT_READY when
  // neither came, so that a loop waits on; any other failure (no key-code protocol on the console input, say) is
  // returned as it is, and a box's loop ends with it rather than spin.
  Status GetAction();
  void ClearAction() { data_ = std::monostate{}; }

  bool pending() const { return !std::holds_alternative<std::monostate>(data_); }
  const TextActionData& data() const { return data_; }
  const KeyCodeData* key() const { return std::get_if<KeyCodeData>(&data_); }
  // For a caller that hands a key of its own through the boxes' action handling.
  void SetKey(const KeyCodeData& key) { data_ = key; }

 private:
  TextActionData data_;
  uint32_t ticks_ = 0;
  Event timer_;
};
