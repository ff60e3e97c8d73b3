// Writing the downloaded image to USB drives: the file goes into the root of every file system whose device is a USB
// drive straight on a PCI controller, so that the user keeps a copy of what was flashed.
#pragma once

#include "uefi/bytes.h"
#include "uefi/status.h"

// Writes `content` as `fileName` (a root path such as "\K0403.CAP") on each such file system; a file of that name is
// replaced whole. Returns the status of the last step on the last drive, or the search's failure; a file system that
// cannot be opened is passed over.
Status CopyFileToUSB(StringView fileName, Bytes content);
