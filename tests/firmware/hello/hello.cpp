// The proof of the firmware build: it greets the debug log, shows that the heap and the standard containers work,
// draws through Cairo and writes the drawing's checksum, then powers the machine off so that a test run ends by itself.

#include <string>
#include <vector>

#include "runtime/heap.h"
#include "tests/firmware/hello/hello_cairo.h"
#include "tests/firmware/hello/hello_guard.h"
#include "uefi/debug.h"
#include "uefi/guid.h"
#include "uefi/system_table.h"

namespace {

constexpr Guid kHiiPackageListProtocolGuid = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;

struct PackageListHeader {
  Guid guid;
  uint32_t length;
};

}  // namespace

Status HelloMain(Handle image, SystemTable*) {
  DebugPrint("Hello from the firmware build");
  void* packages = nullptr;
  if (Succeeded(gBoot->HandleProtocol(image, &kHiiPackageListProtocolGuid, &packages))) {
    const auto* header = static_cast<const PackageListHeader*>(packages);
    DebugPrint("hii: package list %g of %u bytes on the image handle", header->guid, header->length);
  } else {
    DebugPrint("hii: no package list on the image handle");
  }
  const size_t liveBefore = HeapLiveBytes();
  {
    std::vector<std::string> words;
    for (int i = 0; i < 100; ++i) words.push_back(StrFormat("a word long enough to leave the string, %d", i));
    DebugPrint("heap: %u strings hold %u bytes", words.size(), HeapLiveBytes() - liveBefore);
  }
  DebugPrint("heap: %u bytes live before the strings, %u after", liveBefore, HeapLiveBytes());
  DebugWrite(HelloGuardReport() + '\n');
  DebugPrint("cairo: %dx%d drawing, checksum %08x", kHelloDrawingSize, kHelloDrawingSize, HelloDrawingChecksum());
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
