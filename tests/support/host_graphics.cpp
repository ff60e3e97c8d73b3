#include "tests/support/host_graphics.h"

#include <cstdio>
#include <cstring>

#include "tests/support/host_firmware.h"

namespace {

constexpr uint32_t kModeCount = std::size(HostGraphics::kModes);
constexpr uint8_t kVideoDevice = 0x02;

HostGraphics& Graphics() { return HostFirmware::Current().graphics(); }

Status EFIAPI QueryMode(GraphicsOutputProtocol*, uint32_t mode, size_t* size, GraphicsModeInformation** info) {
  return Graphics().QueryMode(mode, size, info);
}
Status EFIAPI SetMode(GraphicsOutputProtocol*, uint32_t mode) { return Graphics().SetMode(mode); }
Status EFIAPI Blt(GraphicsOutputProtocol*, BltPixel* buffer, BltOperation operation, size_t sourceX, size_t sourceY,
                  size_t destinationX, size_t destinationY, size_t width, size_t height, size_t delta) {
  return Graphics().Blt(buffer, operation, sourceX, sourceY, destinationX, destinationY, width, height, delta);
}

// Rows of a caller's buffer, which may be laid out with any number of bytes per row.
uint8_t* RowOf(BltPixel* buffer, size_t delta, size_t x, size_t y) {
  return reinterpret_cast<uint8_t*>(buffer) + y * delta + x * sizeof(BltPixel);
}

}  // namespace

HostGraphics::HostGraphics() : path_(OwnedDevicePath().Append(path_node::kPci, std::vector<uint8_t>{0, kVideoDevice})) {
  protocol_ = {.QueryMode = ::QueryMode, .SetMode = ::SetMode, .Blt = ::Blt, .mode = &mode_};
  mode_ = {.maxMode = kModeCount, .info = &info_, .sizeOfInfo = sizeof(info_)};
  SetMode(0);
  if (Failed(gBoot->InstallMultipleProtocolInterfaces(&handle_, &DevicePath::kGuid, path_.get(),
                                                      &GraphicsOutputProtocol::kGuid, &protocol_, nullptr))) {
    Panic("could not set up the host display");
  }
}

HostGraphics::~HostGraphics() = default;

GraphicsModeInformation HostGraphics::InfoOf(uint32_t mode) {
  const Resolution resolution = kModes[mode];
  return {.horizontalResolution = resolution.width,
          .verticalResolution = resolution.height,
          .pixelFormat = PixelFormat::BlueGreenRedReserved8Bit,
          .pixelsPerScanLine = resolution.width};
}

Status HostGraphics::QueryMode(uint32_t mode, size_t* size, GraphicsModeInformation** info) const {
  if (mode >= kModeCount || !size || !info) return EFI_INVALID_PARAMETER;
  void* memory = nullptr;
  TRY(gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(GraphicsModeInformation), &memory));
  *info = static_cast<GraphicsModeInformation*>(memory);
  **info = InfoOf(mode);
  *size = sizeof(GraphicsModeInformation);
  return EFI_SUCCESS;
}

Status HostGraphics::SetMode(uint32_t mode) {
  if (mode >= kModeCount) return EFI_UNSUPPORTED;
  info_ = InfoOf(mode);
  framebuffer_.assign(size_t{info_.horizontalResolution} * info_.verticalResolution, BltPixel{});
  mode_.mode = mode;
  mode_.frameBufferBase = reinterpret_cast<PhysicalAddress>(framebuffer_.data());
  mode_.frameBufferSize = framebuffer_.size() * sizeof(BltPixel);
  return EFI_SUCCESS;
}

bool HostGraphics::Inside(size_t x, size_t y, size_t width, size_t height) const {
  return x <= this->width() && width <= this->width() - x && y <= this->height() && height <= this->height() - y;
}

Status HostGraphics::Blt(BltPixel* buffer, BltOperation operation, size_t sourceX, size_t sourceY,
                         size_t destinationX, size_t destinationY, size_t width, size_t height, size_t delta) {
  if (Raw(operation) > Raw(BltOperation::VideoToVideo) || width == 0 || height == 0) return EFI_INVALID_PARAMETER;
  if (!buffer && operation != BltOperation::VideoToVideo) return EFI_INVALID_PARAMETER;
  if (delta == 0) delta = width * sizeof(BltPixel);
  const size_t rowBytes = width * sizeof(BltPixel);
  const auto video = [&](size_t x, size_t y) { return &framebuffer_[y * this->width() + x]; };

  switch (operation) {
    case BltOperation::VideoFill:
      if (!Inside(destinationX, destinationY, width, height)) return EFI_INVALID_PARAMETER;
      for (size_t row = 0; row < height; ++row) std::fill_n(video(destinationX, destinationY + row), width, *buffer);
      break;
    case BltOperation::VideoToBltBuffer:
      if (!Inside(sourceX, sourceY, width, height)) return EFI_INVALID_PARAMETER;
      for (size_t row = 0; row < height; ++row) {
        std::memcpy(RowOf(buffer, delta, destinationX, destinationY + row), video(sourceX, sourceY + row), rowBytes);
      }
      break;
    case BltOperation::BufferToVideo:
      if (!Inside(destinationX, destinationY, width, height)) return EFI_INVALID_PARAMETER;
      for (size_t row = 0; row < height; ++row) {
        std::memcpy(video(destinationX, destinationY + row), RowOf(buffer, delta, sourceX, sourceY + row), rowBytes);
      }
      break;
    case BltOperation::VideoToVideo:
      if (!Inside(sourceX, sourceY, width, height) || !Inside(destinationX, destinationY, width, height)) {
        return EFI_INVALID_PARAMETER;
      }
      // Overlapping areas: copy rows in the direction that never reads a row already overwritten.
      for (size_t step = 0; step < height; ++step) {
        const size_t row = destinationY > sourceY ? height - 1 - step : step;
        std::memmove(video(destinationX, destinationY + row), video(sourceX, sourceY + row), rowBytes);
      }
      break;
  }
  return EFI_SUCCESS;
}

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> checked(type, type + 4);
  checked.insert(checked.end(), data.begin(), data.end());
  const uint32_t crc = HostCrc32(checked);
  out.insert(out.end(), checked.begin(), checked.end());
  PutBigEndian(out, crc);
}

// The picture as zlib data made of stored blocks: large, but needing no compressor.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  constexpr size_t kLargestStoredBlock = 0xFFFF;
  constexpr uint32_t kAdlerModulus = 65521;
  std::vector<uint8_t> out = {0x78, 0x01};
  for (size_t offset = 0; offset < raw.size() || offset == 0; offset += kLargestStoredBlock) {
    const size_t length = std::min(kLargestStoredBlock, raw.size() - offset);
    out.push_back(offset + length >= raw.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(offset),
               raw.begin() + static_cast<ptrdiff_t>(offset + length));
    if (raw.empty()) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % kAdlerModulus;
    b = (b + a) % kAdlerModulus;
  }
  PutBigEndian(out, b << 16 | a);
  return out;
}

}  // namespace

bool Screenshot::SavePng(const std::string& path) const {
  constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr uint8_t kEightBitRgb[] = {8, 2, 0, 0, 0};
  std::vector<uint8_t> header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  header.insert(header.end(), std::begin(kEightBitRgb), std::end(kEightBitRgb));

  std::vector<uint8_t> raw;
  raw.reserve(size_t{height} * (1 + size_t{width} * 3));
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // No filter.
    for (uint32_t x = 0; x < width; ++x) {
      const BltPixel& pixel = At(x, y);
      raw.insert(raw.end(), {pixel.red, pixel.green, pixel.blue});
    }
  }

  std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", StoredZlib(raw));
  PutChunk(file, "IEND", {});
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}
