// The firmware's debug log.
#pragma once

#include "uefi/format.h"

// Defined by whatever lies below the code: the firmware runtime or the host layer.
void DebugWrite(std::string_view text);

// Writes one line; the line feed is added here.
template <typename... Arguments>
void DebugPrint(std::string_view format, const Arguments&... arguments) {
  DebugWrite(StrFormat(format, arguments...) + '\n');
}
