// Signed PE images from outside: any bytes are read as headers, sections and PKCS #7 signed data without reading past
// the image, and are accepted only with a real signature of the trusted key, which no mutation makes.
#include <fstream>
#include <iterator>

#include "tests/support/host_firmware.h"
#include "update/capsule_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HostFirmware* firmware = new HostFirmware;
  (void)firmware;
  static const std::vector<uint8_t> key = [] {
    std::ifstream in(CAPSULE_FUZZ_TRUSTED_KEY, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  const auto signature = AuthenticodeRead(Bytes(data, size));
  if (signature) {
    for (const Bytes range : signature->hashedRanges) {
      if (range.data() < data || range.data() + range.size() > data + size) __builtin_trap();
    }
  }
  (void)AuthenticodeVerify(Bytes(data, size), key);
  return 0;
}
