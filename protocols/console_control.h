// The console-control protocol: whether the console shows text or graphics, and a lock on console input that holds
// every key until a password is typed.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class ConsoleScreenMode : uint32_t { Text = 0, Graphics = 1 };

struct ConsoleControlProtocol {
  static constexpr Guid kGuid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;

  // Each output may be null.
  Status(EFIAPI* GetMode)(ConsoleControlProtocol* self, ConsoleScreenMode* mode, Boolean* graphicsExists,
                          Boolean* inputLocked);
  Status(EFIAPI* SetMode)(ConsoleControlProtocol* self, ConsoleScreenMode mode);
  // Locks console input until the password is typed at the keyboard; locking again starts the typing anew. A null
  // password releases the lock: the one who took it is done (a flash that failed, whose message must be answered).
  Status(EFIAPI* LockStdIn)(ConsoleControlProtocol* self, const char16_t* password);
};
static_assert(offsetof(ConsoleControlProtocol, SetMode) == 0x08 && offsetof(ConsoleControlProtocol, LockStdIn) == 0x10);
