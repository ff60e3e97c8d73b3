// The proof of the firmware build: it greets the debug log, shows that the heap and the standard containers work,
// draws through Cairo and writes the drawing's checksum, then powers the machine off so that a test run ends by itself.

#include <string>
#include <vector>

#include "runtime/heap.h"
#include "tests/firmware/hello/hello_cairo.h"
#include "uefi/debug.h"
#include "uefi/system_table.h"

Status HelloMain(Handle, SystemTable*) {
  DebugPrint("Hello from the firmware build");
  {
    std::vector<std::string> words;
    for (int i = 0; i < 100; ++i) words.push_back(StrFormat("word %d", i));
    DebugPrint("heap: %u strings, %u bytes live", words.size(), HeapLiveBytes());
  }
  DebugPrint("heap: %u bytes live after release", HeapLiveBytes());
  DebugPrint("cairo: %dx%d drawing, checksum %08x", kHelloDrawingSize, kHelloDrawingSize, HelloDrawingChecksum());
  DebugPrint("heap: %u bytes live after drawing", HeapLiveBytes());
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
