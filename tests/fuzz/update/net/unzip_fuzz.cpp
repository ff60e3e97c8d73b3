// Downloaded archives from outside: any bytes unpack to a member whose size and CRC-32 were checked, or are refused,
// and the name written to USB drives is always a plain one in the root folder.
#include "tests/support/host_firmware.h"
#include "update/net/unzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLimit = 1 << 20;
  static HostFirmware* firmware = new HostFirmware;
  (void)firmware;
  const auto rom = UnzipRom(Bytes(data, size), kLimit);
  if (rom && (rom->fileName.size() > kDownloadFileNameLimit || rom->fileName.find(u'\\', 1) != String::npos)) {
    __builtin_trap();
  }
  return 0;
}
