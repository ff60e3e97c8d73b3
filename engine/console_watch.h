// Watching for the consoles: one protocol notification for each of Graphics Output, console control, Simple Text
// Input, Simple Text Output and the platform pointer. The first instance of each sets its bit; once the four
// console bits are set (and the firmware has a ConIn) the POST screen starts, once.
#pragma once

#include <array>
#include <functional>

#include "uefi/event.h"

struct GraphicsOutputProtocol;

namespace console_bit {
inline constexpr uint32_t kGraphicsOutput = 0x1;
inline constexpr uint32_t kConsoleControl = 0x2;
inline constexpr uint32_t kTextInput = 0x4;
inline constexpr uint32_t kTextOutput = 0x8;
inline constexpr uint32_t kPointer = 0x10;
inline constexpr uint32_t kConsoles = kGraphicsOutput | kConsoleControl | kTextInput | kTextOutput;
}  // namespace console_bit

// The post state at and above which arriving consoles are ignored: setup is being entered.
inline constexpr uint64_t kPostStateEnteringSetup = 4;

struct ConsoleNotifyRecord {
  Handle handle = nullptr;
  Event event;
  uint32_t bit = 0;
  Guid protocol{};
  bool needsDevicePath = false;
  void* interface = nullptr;
};

class ConsoleWatch {
 public:
  struct Callbacks {
    std::function<uint64_t()> postState;
    // The POST screen's start; runs once.
    std::function<void()> consolesArrived;
    std::function<void()> graphicsOutputArrived;
  };

  explicit ConsoleWatch(Callbacks callbacks);
  ConsoleWatch(const ConsoleWatch&) = delete;

  // Registers every notification and signals it at once, so that consoles already there count. A record whose
  // event cannot be made is left out; the Graphics Output locator's event is required.
  Status ConsoleNotifyRegister();

  uint32_t arrivalMask() const { return arrivalMask_; }
  bool started() const { return started_; }
  // The first Graphics Output that has a device path.
  GraphicsOutputProtocol* graphicsOutput() const { return graphicsOutput_; }
  const ConsoleNotifyRecord& record(size_t index) const { return records_[index]; }

 private:
  void ConsoleProtocolNotify(ConsoleNotifyRecord& record);

  static constexpr size_t kRecordCount = 5;
  Callbacks callbacks_;
  std::array<ConsoleNotifyRecord, kRecordCount> records_;
  Event graphicsOutputLocator_;
  uint32_t arrivalMask_ = 0;
  bool started_ = false;
  GraphicsOutputProtocol* graphicsOutput_ = nullptr;
};
