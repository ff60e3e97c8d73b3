// Key databases as any operating system may write them: the check ends on every input, reads only the given bytes,
// and passes only chains whose lists tile the data exactly.
#include <cstdlib>
#include <cstring>

#include "engine/services/signature_list.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t count = 0;
  if (Failed(SignatureListValidate(Bytes(data, size), &count))) return 0;

  size_t offset = 0;
  size_t counted = 0;
  while (offset < size) {
    Check(size - offset >= sizeof(SignatureListHeader));
    SignatureListHeader header;
    std::memcpy(&header, data + offset, sizeof(header));
    Check(header.signatureListSize >= kSignatureListMinSize && header.signatureListSize <= size - offset);
    Check(header.signatureHeaderSize == 0 && header.signatureSize != 0);
    counted += (header.signatureListSize - sizeof(header) + header.signatureSize - 1) / header.signatureSize;
    offset += header.signatureListSize;
  }
  Check(offset == size && counted == count);
  return 0;
}
