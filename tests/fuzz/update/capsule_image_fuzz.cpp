// Capsules, volumes and sections from outside: any bytes either give a driver that lies wholly inside the image or
// inside what the search expanded, or are refused, and the search never loops or runs past a buffer.
#include "tests/support/host_firmware.h"
#include "update/capsule_image.h"

namespace {

// Standard compression as stored data, so that the walk through it is reached.
class StoredStandard final : public StandardDecompressor {
 public:
  Result<PoolBuffer> Decompress(Bytes compressed, size_t limit) override {
    if (compressed.size() > limit) return EFI_BAD_BUFFER_SIZE;
    return PoolBuffer::CopyOf(compressed);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HostFirmware* firmware = new HostFirmware;
  (void)firmware;
  static StoredStandard standard;
  CapsuleSearch search(&standard);
  (void)CapsuleFindUpdateDriver(search, Bytes(data, size));
  CapsuleSearch sections(&standard);
  (void)sections.CapsuleFindSection(Bytes(data, size), nullptr, SectionType::Pe32);
  return 0;
}
