#include "gui/files/file_handle.h"

#include <algorithm>

#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

constexpr char kVolumeSeparator = ':';
constexpr char16_t kRootName[] = u"\\";

// An information record of the file system, whose size it tells when asked with too small a buffer.
Result<std::vector<uint8_t>> ReadInfo(FileProtocol& file, const Guid& type) {
  size_t size = 0;
  Status status = file.GetInfo(&file, &type, &size, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL) return Failed(status) ? status : EFI_DEVICE_ERROR;
  std::vector<uint8_t> info(size);
  TRY(file.GetInfo(&file, &type, &size, info.data()));
  info.resize(std::min(size, info.size()));
  return info;
}

String LabelOf(Bytes info) {
  if (info.size() <= kFileSystemInfoLabelOffset) return {};
  return Utf16Field(info.subspan(kFileSystemInfoLabelOffset));
}

// "fs<N>" in any case, with N in decimal.
std::optional<uint64_t> VolumeNumber(std::string_view prefix) {
  if (prefix.size() < 3 || AsciiToLower(prefix[0]) != 'f' || AsciiToLower(prefix[1]) != 's') return std::nullopt;
  uint64_t number = 0;
  for (const char c : prefix.substr(2)) {
    if (!IsDigit(c)) return std::nullopt;
    if (__builtin_mul_overflow(number, 10, &number) || __builtin_add_overflow(number, c - '0', &number)) {
      return std::nullopt;
    }
  }
  return number;
}

// The label begins with the text, compared on the low byte of each label character; '_' stands for a blank.
bool LabelBeginsWith(StringView label, std::string_view text) {
  if (text.empty() || text.size() > label.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto low = static_cast<char>(label[i] & 0xFF);
    if (low != text[i] && !(text[i] == '_' && low == ' ')) return false;
  }
  return true;
}

class RootCloser {
 public:
  explicit RootCloser(FileProtocol* root) : root_(root) {}
  ~RootCloser() { root_->Close(root_); }

 private:
  FileProtocol* root_;
};

}  // namespace

void FileVolumes::FileRefreshVolumes() {
  volumes_.clear();
  for (const Handle handle : HandlesWith(SimpleFileSystemProtocol::kGuid)) {
    FileVolume volume{.handle = handle};
    auto* system = ProtocolOn<SimpleFileSystemProtocol>(handle);
    FileProtocol* root = nullptr;
    if (system != nullptr && Succeeded(system->OpenVolume(system, &root))) {
      const RootCloser closer(root);
      if (Result<std::vector<uint8_t>> info = ReadInfo(*root, kFileSystemInfoGuid)) {
        volume.info = *std::move(info);
        volume.label = LabelOf(volume.info);
      }
    }
    volumes_.push_back(std::move(volume));
  }
}

int64_t FileVolumes::IndexOf(Handle handle) const {
  const auto found = std::ranges::find(volumes_, handle, &FileVolume::handle);
  return found == volumes_.end() ? -1 : found - volumes_.begin();
}

Status FileHandle::Open(uint64_t mode) {
  auto* system = ProtocolOn<SimpleFileSystemProtocol>(volume_);
  if (system == nullptr) return EFI_NOT_FOUND;
  path_ = FileDevicePath(volume_, name_);
  FileProtocol* root = nullptr;
  TRY(system->OpenVolume(system, &root));
  const RootCloser closer(root);
  systemInfo_ = TRY(ReadInfo(*root, kFileSystemInfoGuid));
  TRY(root->Open(root, &file_, name_.c_str(), mode, 0));
  fileInfo_ = TRY(ReadInfo(*file_, kFileInfoGuid));
  const Result<FileInfo> info = ReadAt<FileInfo>(fileInfo_, 0);
  if (!info) return EFI_DEVICE_ERROR;
  size_ = info->fileSize;
  reportedSize_ = info->fileSize;
  if (auto* blocks = ProtocolOn<BlockIoProtocol>(volume_)) media_ = blocks->media;
  return EFI_SUCCESS;
}

FileHandle::~FileHandle() {
  if (Intact() && file_ != nullptr) file_->Close(file_);
}

Result<std::unique_ptr<FileHandle>> FileOpen(FileVolumes& volumes, std::string_view path, uint64_t mode) {
  volumes.FileRefreshVolumes();
  const size_t colon = path.find(kVolumeSeparator);
  if (path.empty() || colon == std::string_view::npos) return EFI_NOT_FOUND;
  const std::string_view prefix = path.substr(0, colon);
  const std::string_view fileName = path.substr(colon + 1);

  // A volume number is taken as such before any label is looked at, so that no label can take over "fs0:" paths.
  const FileVolume* volume = nullptr;
  if (const std::optional<uint64_t> number = VolumeNumber(prefix)) {
    if (*number >= volumes.List().size()) return EFI_NOT_FOUND;
    volume = &volumes.List()[*number];
  } else {
    const auto labelled = std::ranges::find_if(
        volumes.List(), [&](const FileVolume& candidate) { return LabelBeginsWith(candidate.label, prefix); });
    if (labelled == volumes.List().end()) return EFI_NOT_FOUND;
    volume = &*labelled;
  }

  auto handle = std::make_unique<FileHandle>();
  handle->volume_ = volume->handle;
  handle->name_ = fileName.empty() ? String(kRootName) : ToUtf16(fileName);
  TRY(handle->Open(mode));
  return handle;
}

Result<size_t> FileRead(FileHandle& handle, MutableBytes buffer) {
  if (!handle.Intact()) return EFI_INVALID_PARAMETER;
  if (buffer.size() > handle.size_ || handle.position_ > handle.size_ - buffer.size()) return EFI_END_OF_FILE;
  size_t length = buffer.size();
  TRY(handle.file_->Read(handle.file_, &length, buffer.data()));
  length = std::min(length, buffer.size());
  handle.position_ += length;
  return length;
}

Status FileSeek(FileHandle& handle, int64_t offset, SeekFrom from) {
  if (!handle.Intact()) return EFI_INVALID_PARAMETER;
  uint64_t target = 0;
  switch (from) {
    case SeekFrom::Start:
      if (offset < 0) return EFI_NOT_FOUND;
      target = static_cast<uint64_t>(offset);
      break;
    case SeekFrom::Current:
      if (offset < 0 && static_cast<uint64_t>(-(offset + 1)) + 1 > handle.position_) return EFI_NOT_FOUND;
      target = handle.position_ + static_cast<uint64_t>(offset);
      break;
    case SeekFrom::End:
      if (offset != 0) return EFI_UNSUPPORTED;
      target = handle.size_;
      break;
  }
  if (target > handle.size_) return EFI_NOT_FOUND;
  TRY(handle.file_->SetPosition(handle.file_, target));
  handle.position_ = target;
  return EFI_SUCCESS;
}

uint64_t FileGetSize(const FileHandle& handle) { return handle.Intact() ? handle.reportedSize_ : 0; }

Status FileClose(std::unique_ptr<FileHandle> handle) {
  if (handle == nullptr) return EFI_INVALID_PARAMETER;
  if (!handle->Intact()) {
    // Whatever overwrote the words may have hit the rest: nothing in it can be trusted, not even to be freed.
    (void)handle.release();
    return EFI_INVALID_PARAMETER;
  }
  handle.reset();
  return EFI_SUCCESS;
}
