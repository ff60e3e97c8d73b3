// The streams through which the graphical layer reads its fonts and images by name. "file://name" looks for \name
// on the volume the driver was loaded from, then takes "fs<N>:\..." after the slashes as it stands, then tries every
// other volume in turn; the name of the driver's built-in font is served from the driver's own memory, and so is the
// fallback picture "file://invalid.png" when no volume has one. Any other name opens nothing.
#pragma once

#include <memory>
#include <string_view>

#include "gui/files/file_handle.h"
#include "uefi/pool.h"

// The font file that is part of the driver.
inline constexpr std::string_view kBuiltInFontName = "DroidSans.ttf";
// The picture that stands in for a missing image, after the "file://" scheme.
inline constexpr std::string_view kBuiltInFallbackFile = "invalid.png";

inline constexpr uint16_t kStreamRead = 0x1;
inline constexpr uint16_t kStreamWrite = 0x2;

class FileStream {
  // Streams are made by the two functions below alone.
  struct MadeHere {
    explicit MadeHere() = default;
  };

 public:
  enum class Kind { Memory, File };

  explicit FileStream(MadeHere) {}
  static std::unique_ptr<FileStream> OverMemory(Bytes data, uint16_t flags);
  static std::unique_ptr<FileStream> OverFile(std::unique_ptr<FileHandle> file, uint16_t flags);
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  // Closes the file of a file stream.
  ~FileStream();

  Kind kind() const { return kind_; }
  uint16_t flags() const { return flags_; }
  uint64_t size() const { return size_; }
  uint64_t position() const { return position_; }

 private:
  friend size_t StreamRead(FileStream& stream, MutableBytes buffer);
  friend Status StreamSeek(FileStream& stream, int64_t offset, SeekFrom from);

  Kind kind_ = Kind::Memory;
  Bytes data_;
  uint64_t position_ = 0;
  uint16_t flags_ = 0;
  uint64_t size_ = 0;
  std::unique_ptr<FileHandle> file_;
};

// The volumes, the driver's own image and its built-in font: what names are looked up in.
class FileLayer {
 public:
  // `image` is the driver's image handle, whose Loaded Image names the volume it came from.
  FileLayer(Handle image, Bytes builtInFont, Bytes builtInFallback = {})
      : image_(image), builtInFont_(builtInFont), builtInFallback_(builtInFallback) {}

  void Attach(Handle image, Bytes builtInFont, Bytes builtInFallback = {}) {
    image_ = image;
    builtInFont_ = builtInFont;
    builtInFallback_ = builtInFallback;
  }

  // Null when no volume has the file or the name is neither a "file://" name nor the built-in font's.
  std::unique_ptr<FileStream> StreamOpen(std::string_view name, uint16_t flags);
  std::unique_ptr<FileStream> StreamOpenRead(std::string_view name) { return StreamOpen(name, kStreamRead); }

  FileVolumes& volumes() { return volumes_; }

 private:
  std::unique_ptr<FileStream> OpenFileName(std::string_view rest, uint16_t flags);
  std::unique_ptr<FileStream> TryPath(const std::string& path, uint16_t flags);

  Handle image_;
  Bytes builtInFont_;
  Bytes builtInFallback_;
  FileVolumes volumes_;
};

// The driver's file layer, made on first use. Its image and font are named by the graphical entry, before any
// name is opened, through `Attach`.
FileLayer& FileLayerGet();

// Reads the whole buffer and returns its size, or reads nothing and returns 0 when the stream ends before it.
size_t StreamRead(FileStream& stream, MutableBytes buffer);
// EFI_INVALID_PARAMETER for a memory stream's target outside it; a file stream answers as `FileSeek`.
Status StreamSeek(FileStream& stream, int64_t offset, SeekFrom from);
inline Status StreamSkip(FileStream& stream, int64_t count) { return StreamSeek(stream, count, SeekFrom::Current); }
inline Status StreamRewind(FileStream& stream) { return StreamSeek(stream, 0, SeekFrom::Start); }
inline void StreamClose(std::unique_ptr<FileStream> stream) { stream.reset(); }
// The rest of the stream, in pool memory because its size comes from the file. EFI_OUT_OF_RESOURCES when it cannot
// be had.
Result<PoolBuffer> StreamReadAll(FileStream& stream);
