#include "pages/usb/usb_files.h"

#include <algorithm>
#include <cstring>

#include "uefi/bytes.h"
#include "uefi/device_path.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

constexpr char16_t kPathSeparator = u'\\';
constexpr char16_t kVolumeSeparator = u':';
constexpr char16_t kCurrentDirectory[] = u".";
constexpr char16_t kUsbWord[] = u"USB";
constexpr unsigned kMiBShift = 20;
// The volume information is read into a buffer of this size: a volume label of more than 14 characters does not
// fit, and such a volume is shown by its name alone.
constexpr size_t kSystemInfoBufferSize = 66;
// The first size tried for a file's or a directory entry's information.
constexpr size_t kFileInfoDefaultSize = 288;

String VolumeName(size_t index) { return StrFormat(StringView(u"fs%d:\\"), index); }

// Whether the device path leads to a USB drive: a USB node before any other messaging node, and no CD-ROM.
bool IsUsbDrive(Handle handle) {
  const OwnedDevicePath path = OwnedDevicePath::Of(handle);
  bool usb = false;
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind == path_node::kCdRom) return false;
    if (node.kind == path_node::kUsb) {
      usb = true;
      continue;
    }
    if (node.kind.type == DevicePathType::Messaging) break;
  }
  return usb;
}

// The root directory of a volume, opened through a usage record of the agent; both are closed when it goes.
class OpenRoot {
 public:
  OpenRoot(Handle volume, Handle agent) : volume_(volume), agent_(agent) {
    void* interface = nullptr;
    if (Failed(gBoot->OpenProtocol(volume, &SimpleFileSystemProtocol::kGuid, &interface, agent, nullptr,
                                   kOpenByHandleProtocol))) {
      return;
    }
    opened_ = true;
    auto* system = static_cast<SimpleFileSystemProtocol*>(interface);
    if (Failed(system->OpenVolume(system, &root_))) root_ = nullptr;
  }
  OpenRoot(const OpenRoot&) = delete;
  ~OpenRoot() {
    if (root_) root_->Close(root_);
    if (opened_) gBoot->CloseProtocol(volume_, &SimpleFileSystemProtocol::kGuid, agent_, nullptr);
  }

  FileProtocol* get() const { return root_; }

 private:
  Handle volume_;
  Handle agent_;
  bool opened_ = false;
  FileProtocol* root_ = nullptr;
};

std::optional<uint64_t> VolumeMiB(FileProtocol& root) {
  alignas(FileSystemInfo) uint8_t buffer[kSystemInfoBufferSize] = {};
  size_t size = sizeof buffer;
  if (Failed(root.GetInfo(&root, &kFileSystemInfoGuid, &size, buffer))) return std::nullopt;
  const Result<FileSystemInfo> info = ReadAt<FileSystemInfo>(Bytes(buffer, sizeof buffer), 0);
  if (!info) return std::nullopt;
  return info->volumeSize >> kMiBShift;
}

// The information record of an open file, or the next entry of a directory, in a buffer that grows to what the
// file system asks for.
class InfoBuffer {
 public:
  explicit InfoBuffer(size_t size) : bytes_(size == 0 ? kFileInfoDefaultSize : size) {}

  Status GetInfo(FileProtocol& file) {
    return Grown([&](size_t& size) { return file.GetInfo(&file, &kFileInfoGuid, &size, bytes_.data()); });
  }
  // Success with an empty record at the end of the directory.
  Status ReadEntry(FileProtocol& directory) {
    return Grown([&](size_t& size) { return directory.Read(&directory, &size, bytes_.data()); });
  }

  Bytes Record() const { return Bytes(bytes_.data(), used_); }
  Result<FileInfo> Info() const { return ReadAt<FileInfo>(Record(), 0); }
  String Name() const { return Utf16Field(Record().subspan(std::min(sizeof(FileInfo), used_))); }

 private:
  template <typename Call>
  Status Grown(Call&& call) {
    size_t size = bytes_.size();
    Status status = call(size);
    if (status == EFI_BUFFER_TOO_SMALL && size > bytes_.size()) {
      bytes_.resize(size);
      status = call(size);
    }
    used_ = Failed(status) ? 0 : std::min(size, bytes_.size());
    return status;
  }

  std::vector<uint8_t> bytes_;
  size_t used_ = 0;
};

bool Contains(StringView text, StringView part) { return !part.empty() && text.find(part) != StringView::npos; }

}  // namespace

Status UsbFiles::UsbFsListScan() {
  UsbFsListFree();
  return UsbFsListCollect() ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

bool UsbFiles::UsbFsListCollect() {
  list_.handles = HandlesWith(SimpleFileSystemProtocol::kGuid);
  if (list_.handles.empty()) return false;
  for (const Handle handle : list_.handles) list_.usbFlags.push_back(IsUsbDrive(handle));

  for (size_t index = 0; index < list_.FsCount(); ++index) {
    const bool usb = list_.usbFlags[index];
    const String name = VolumeName(index);
    list_.names.push_back(name);
    // A USB drive whose volume cannot be opened stays on the list under its plain name, so that the rows that show
    // the drives keep their places.
    std::optional<uint64_t> mib;
    if (const OpenRoot root(list_.handles[index], agent_); root.get()) mib = VolumeMiB(*root.get());
    list_.labels.push_back(mib ? StrFormat(StringView(u"fs%d:\\ [%d MB]"), index, *mib) : name);
    if (!usb) continue;
    const size_t ordinal = list_.UsbCount();
    list_.usbMap.push_back(index);
    list_.usbNames.push_back(name);
    list_.usbLabels.push_back(mib ? StrFormat(StringView(u"fs%d:\\ [%s %d MB]"), ordinal, kUsbWord, *mib) : name);
  }
  return true;
}

UsbFile UsbFiles::UsbFileOpen(StringView path, uint64_t mode) const {
  if (list_.FsCount() == 0) return nullptr;
  const uint64_t index = UsbFsIndexFromPath(path);
  const size_t separator = path.find(kPathSeparator);
  if (index >= list_.FsCount() || separator == StringView::npos) return nullptr;
  const OpenRoot root(list_.handles[index], agent_);
  if (!root.get()) return nullptr;
  const String name(path.substr(separator));
  FileProtocol* file = nullptr;
  if (Failed(root.get()->Open(root.get(), &file, name.c_str(), mode, 0))) return nullptr;
  UsbFile owned(file);
  if (mode == kUsbOpenRead && Failed(file->SetPosition(file, 0))) return nullptr;
  return owned;
}

std::optional<UsbDirListing> UsbFiles::UsbDirList(StringView directory, StringView filter,
                                                  StringView otherFilter) const {
  const UsbFile opened = UsbFileOpen(directory, kUsbOpenRead);
  if (!opened) return std::nullopt;
  UsbDirListing listing;
  InfoBuffer entry(kFileInfoDefaultSize);
  while (Succeeded(entry.ReadEntry(*opened)) && !entry.Record().empty()) {
    const Result<FileInfo> info = entry.Info();
    if (!info) break;
    const String name = entry.Name();
    if (name == kCurrentDirectory) continue;
    const bool isDirectory = (info->attribute & kFileDirectory) != 0;
    if (!isDirectory && !Contains(name, filter) && !Contains(name, otherFilter)) continue;
    listing.push_back({.name = name,
                       .directory = isDirectory,
                       .size = isDirectory ? 0 : info->fileSize,
                       .modified = info->modificationTime});
  }
  return listing;
}

Result<PoolBuffer> UsbFileReadAll(FileProtocol& file, size_t infoSizeHint) {
  TRY(file.SetPosition(&file, 0));
  InfoBuffer record(infoSizeHint);
  TRY(record.GetInfo(file));
  const FileInfo info = TRY(record.Info());
  if (info.fileSize > SIZE_MAX) return EFI_OUT_OF_RESOURCES;
  PoolBuffer contents = TRY(PoolBuffer::Allocate(static_cast<size_t>(info.fileSize)));
  size_t size = contents.size();
  TRY(file.Read(&file, &size, contents.data()));
  if (size != contents.size()) return EFI_END_OF_FILE;
  return contents;
}

Result<size_t> UsbFileWrite(FileProtocol& file, Bytes data) {
  TRY(file.SetPosition(&file, 0));
  size_t size = data.size();
  TRY(file.Write(&file, &size, data.data()));
  if (size != data.size()) return EFI_VOLUME_FULL;
  return size;
}

uint64_t UsbFsIndexFromPath(StringView path) {
  String prefix(path.substr(0, path.find(kVolumeSeparator)));
  StrTrimChar(prefix, u'f');
  StrTrimChar(prefix, u's');
  StringView digits = prefix;
  while (!digits.empty() && digits.front() == u' ') digits.remove_prefix(1);
  uint64_t number = 0;
  for (const char16_t c : digits) {
    if (!IsDigit(c)) break;
    if (__builtin_mul_overflow(number, 10, &number) || __builtin_add_overflow(number, c - u'0', &number)) {
      return UINT64_MAX;
    }
  }
  return number;
}

void StrTrimChar(String& text, char16_t c) {
  const size_t first = text.find_first_not_of(c);
  if (first == String::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(c) - first + 1);
}

Result<FileInfo> UsbFileInfo(FileProtocol& file) {
  InfoBuffer record(kFileInfoDefaultSize);
  TRY(record.GetInfo(file));
  return record.Info();
}

Status UsbFileRename(FileProtocol& file, StringView name) {
  InfoBuffer record(kFileInfoDefaultSize);
  TRY(record.GetInfo(file));
  const FileInfo info = TRY(record.Info());
  const size_t nameBytes = (name.size() + 1) * sizeof(char16_t);
  std::vector<uint8_t> renamed(sizeof(FileInfo) + nameBytes, 0);
  FileInfo changed = info;
  changed.size = renamed.size();
  std::memcpy(renamed.data(), &changed, sizeof changed);
  std::memcpy(renamed.data() + sizeof(FileInfo), name.data(), name.size() * sizeof(char16_t));
  return file.SetInfo(&file, &kFileInfoGuid, renamed.size(), renamed.data());
}
