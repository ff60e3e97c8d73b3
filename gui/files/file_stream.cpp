#include "gui/files/file_stream.h"

#include <algorithm>

#include "uefi/bytes.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"
#include "uefi/text.h"

namespace {

constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kFileSchemeSlashes = "//";

bool StartsWithFileScheme(std::string_view name) {
  if (name.size() < kFileScheme.size() + kFileSchemeSlashes.size()) return false;
  for (size_t i = 0; i < kFileScheme.size(); ++i) {
    if (AsciiToLower(name[i]) != kFileScheme[i]) return false;
  }
  return name.substr(kFileScheme.size(), kFileSchemeSlashes.size()) == kFileSchemeSlashes;
}

// "fs<digits>:\" followed by more: a path that names its volume itself.
bool NamesItsVolume(std::string_view text) {
  if (text.size() < 2 || AsciiToLower(text[0]) != 'f' || AsciiToLower(text[1]) != 's') return false;
  size_t at = 2;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > 2 && text.substr(at).starts_with(":\\") && text.size() > at + 2;
}

std::string VolumePath(uint64_t index, std::string_view rest) {
  return "fs" + std::to_string(index) + ":\\" + std::string(rest);
}

}  // namespace

std::unique_ptr<FileStream> FileStream::OverMemory(Bytes data, uint16_t flags) {
  auto stream = std::make_unique<FileStream>(MadeHere());
  stream->kind_ = Kind::Memory;
  stream->data_ = data;
  stream->flags_ = flags;
  stream->size_ = data.size();
  return stream;
}

std::unique_ptr<FileStream> FileStream::OverFile(std::unique_ptr<FileHandle> file, uint16_t flags) {
  auto stream = std::make_unique<FileStream>(MadeHere());
  stream->kind_ = Kind::File;
  stream->flags_ = flags;
  stream->size_ = FileGetSize(*file);
  stream->file_ = std::move(file);
  return stream;
}

FileStream::~FileStream() {
  if (file_) (void)FileClose(std::move(file_));
}

std::unique_ptr<FileStream> FileLayer::TryPath(const std::string& path, uint16_t flags) {
  Result<std::unique_ptr<FileHandle>> file = FileOpen(volumes_, path, flags & (kStreamRead | kStreamWrite));
  if (!file) return nullptr;
  return FileStream::OverFile(*std::move(file), flags);
}

std::unique_ptr<FileStream> FileLayer::OpenFileName(std::string_view rest, uint16_t flags) {
  volumes_.FileRefreshVolumes();
  int64_t own = -1;
  if (auto* loaded = ProtocolOn<LoadedImageProtocol>(image_)) own = volumes_.IndexOf(loaded->deviceHandle);
  if (own >= 0) {
    if (auto stream = TryPath(VolumePath(static_cast<uint64_t>(own), rest), flags)) return stream;
  }
  if (NamesItsVolume(rest)) {
    if (auto stream = TryPath(std::string(rest), flags)) return stream;
  }
  // The table is read again by every open; the count of this one is what is tried.
  const size_t count = volumes_.List().size();
  for (size_t index = 0; index < count; ++index) {
    if (static_cast<int64_t>(index) == own) continue;
    if (auto stream = TryPath(VolumePath(index, rest), flags)) return stream;
  }
  return nullptr;
}

std::unique_ptr<FileStream> FileLayer::StreamOpen(std::string_view name, uint16_t flags) {
  if (StartsWithFileScheme(name)) {
    const std::string_view rest = name.substr(kFileScheme.size() + kFileSchemeSlashes.size());
    if (auto stream = OpenFileName(rest, flags)) return stream;
    // A volume's copy goes first, so that a board can give its own; the driver always has one to show.
    if (rest == kBuiltInFallbackFile && !builtInFallback_.empty() && !(flags & kStreamWrite))
      return FileStream::OverMemory(builtInFallback_, flags);
    return nullptr;
  }
  if (name == kBuiltInFontName && !builtInFont_.empty()) return FileStream::OverMemory(builtInFont_, flags);
  return nullptr;
}

size_t StreamRead(FileStream& stream, MutableBytes buffer) {
  if (stream.kind_ == FileStream::Kind::Memory) {
    if (buffer.size() > stream.size_ || stream.position_ > stream.size_ - buffer.size()) return 0;
    BytesCopy(buffer, stream.data_.subspan(stream.position_, buffer.size()));
    stream.position_ += buffer.size();
    return buffer.size();
  }
  const Result<size_t> read = FileRead(*stream.file_, buffer);
  if (!read || *read != buffer.size()) return 0;
  stream.position_ += *read;
  return buffer.size();
}

Status StreamSeek(FileStream& stream, int64_t offset, SeekFrom from) {
  if (stream.kind_ == FileStream::Kind::File) {
    TRY(FileSeek(*stream.file_, offset, from));
    const int64_t base = from == SeekFrom::Start     ? 0
                         : from == SeekFrom::Current ? static_cast<int64_t>(stream.position_)
                                                     : static_cast<int64_t>(stream.size_);
    stream.position_ = static_cast<uint64_t>(base + offset);
    return EFI_SUCCESS;
  }
  const int64_t base = from == SeekFrom::Start     ? 0
                       : from == SeekFrom::Current ? static_cast<int64_t>(stream.position_)
                                                   : static_cast<int64_t>(stream.size_);
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0 || static_cast<uint64_t>(target) > stream.size_) {
    return EFI_INVALID_PARAMETER;
  }
  stream.position_ = static_cast<uint64_t>(target);
  return EFI_SUCCESS;
}

Result<PoolBuffer> StreamReadAll(FileStream& stream) {
  const uint64_t left = stream.size() - std::min(stream.position(), stream.size());
  if (left > SIZE_MAX) return EFI_OUT_OF_RESOURCES;
  PoolBuffer buffer = TRY(PoolBuffer::Allocate(static_cast<size_t>(left)));
  if (!buffer.empty() && StreamRead(stream, {buffer.data(), buffer.size()}) != buffer.size()) return EFI_DEVICE_ERROR;
  return buffer;
}

FileLayer& FileLayerGet() {
  static FileLayer layer(nullptr, {});
  return layer;
}
