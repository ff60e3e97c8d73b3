#include "uefi/debug.h"

#include "runtime/firmware/cpu.h"

namespace {
// QEMU's debug console; `-debugcon file:LOG` collects what is written here.
constexpr uint16_t kDebugPort = 0xE9;
}  // namespace

void DebugWrite(std::string_view text) {
  for (char c : text) PortWrite8(kDebugPort, static_cast<uint8_t>(c));
}

void Panic(const char* message) {
  DebugWrite("panic: ");
  DebugWrite(message);
  DebugWrite("\n");
  Halt();
}
