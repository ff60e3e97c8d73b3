// The standard compression of firmware-volume sections, through the firmware's own Decompress protocol.
#include "uefi/decompress.h"
#include "uefi/handles.h"
#include "update/capsule_image.h"

namespace {

class FirmwareStandardDecompressor final : public StandardDecompressor {
 public:
  Result<PoolBuffer> Decompress(Bytes compressed, size_t limit) override {
    auto* decompress = LocateProtocol<DecompressProtocol>();
    if (!decompress) return EFI_NOT_FOUND;
    if (compressed.size() > UINT32_MAX) return EFI_BAD_BUFFER_SIZE;
    const auto size = static_cast<uint32_t>(compressed.size());
    uint32_t expandedSize = 0;
    uint32_t scratchSize = 0;
    TRY(decompress->GetInfo(decompress, compressed.data(), size, &expandedSize, &scratchSize));
    if (expandedSize > limit) return EFI_BAD_BUFFER_SIZE;
    auto expanded = TRY(PoolBuffer::Allocate(expandedSize));
    auto scratch = TRY(PoolBuffer::Allocate(scratchSize));
    TRY(decompress->Decompress(decompress, compressed.data(), size, expanded.data(), expandedSize, scratch.data(),
                               scratchSize));
    return expanded;
  }
};

}  // namespace

StandardDecompressor& FirmwareDecompressor() {
  static FirmwareStandardDecompressor decompressor;
  return decompressor;
}
