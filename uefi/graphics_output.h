// The Graphics Output protocol: display modes and block transfers to and from the screen.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct BltPixel {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;

  constexpr bool operator==(const BltPixel&) const = default;
};
static_assert(sizeof(BltPixel) == 4);

enum class PixelFormat : uint32_t { RedGreenBlueReserved8Bit, BlueGreenRedReserved8Bit, BitMask, BltOnly };

struct PixelBitmask {
  uint32_t red;
  uint32_t green;
  uint32_t blue;
  uint32_t reserved;
};

struct GraphicsModeInformation {
  uint32_t version;
  uint32_t horizontalResolution;
  uint32_t verticalResolution;
  PixelFormat pixelFormat;
  PixelBitmask pixelInformation;
  uint32_t pixelsPerScanLine;
};
static_assert(sizeof(GraphicsModeInformation) == 36);

struct GraphicsOutputMode {
  uint32_t maxMode;
  uint32_t mode;
  GraphicsModeInformation* info;
  size_t sizeOfInfo;
  PhysicalAddress frameBufferBase;
  size_t frameBufferSize;
};

enum class BltOperation : uint32_t { VideoFill, VideoToBltBuffer, BufferToVideo, VideoToVideo };

struct GraphicsOutputProtocol {
  static constexpr Guid kGuid = "9042A9DE-23DC-4A38-96FB-7ADED080516A"_guid;

  // The information is allocated from the pool; the caller frees it.
  Status(EFIAPI* QueryMode)(GraphicsOutputProtocol* self, uint32_t mode, size_t* size, GraphicsModeInformation** info);
  Status(EFIAPI* SetMode)(GraphicsOutputProtocol* self, uint32_t mode);
  // `delta` is the buffer's bytes per row, or 0 when its rows are `width` pixels.
  Status(EFIAPI* Blt)(GraphicsOutputProtocol* self, BltPixel* buffer, BltOperation operation, size_t sourceX,
                      size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                      size_t delta);
  GraphicsOutputMode* mode;
};
