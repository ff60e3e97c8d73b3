/*
 * Provides a Simple File System volume whose tree of nodes lives in memory. OpenVolume and Open
 * hand out OpenFile records, which the volume owns in `open_` until Close or Delete; the thunks
 * cast the protocol pointer back to such a record and work on its node. Names are resolved from
 * the record's node or from the root, and space is counted in clusters over the whole tree. Tests
 * reach the same tree by path through Find and Make, which bypass the handles and the checks of
 * the protocol.
 */
#include "tests/support/host_volume.h"

#include <algorithm>

#include "tests/support/host_devices.h"
#include "tests/support/host_firmware.h"
#include "uefi/system_table.h"
#include "uefi/text.h"

namespace {

constexpr uint64_t kFileRevision = 0x0001'0000;
constexpr uint64_t kFileSystemRevision = 0x0001'0000;
constexpr uint64_t kValidAttributes = kFileReadOnly | kFileHidden | kFileSystem | kFileDirectory | kFileArchive;
constexpr uint64_t kEndOfFile = UINT64_MAX;
constexpr size_t kLongestName = 255;
constexpr StringView kForbiddenInNames = u"\"*/:<>?|\\";
constexpr uint8_t kUsbController = 0x14;

// Without runtime services the time stays all zero. Stamps are cut to whole seconds.
Time Now() {
  Time time{};
  if (gRuntime) gRuntime->GetTime(&time, nullptr);
  time.nanosecond = 0;
  return time;
}

// Splits at backslashes and drops empty parts, so "\a\\b\" gives "a" and "b", and "\" gives none.
// The parts are views into `path` and must not outlive its text.
std::vector<StringView> Split(StringView path) {
  std::vector<StringView> parts;
  while (!path.empty()) {
    const size_t end = std::min(path.find(u'\\'), path.size());
    if (end > 0) parts.push_back(path.substr(0, end));
    // The last part has no backslash after it, so the step is capped at what is left.
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return parts;
}

// "." and ".." are refused because Resolve treats them as directions, not as entries.
bool ValidName(StringView name) {
  return !name.empty() && name.size() <= kLongestName && name != u"." && name != u".." &&
         std::none_of(name.begin(), name.end(),
                      [](char16_t c) { return c < u' ' || kForbiddenInNames.find(c) != StringView::npos; });
}

// Rounds up: no bytes take no cluster, one byte takes one, and a byte more than a full cluster
// takes two.
uint64_t Clusters(uint64_t bytes) { return (bytes + HostVolume::kClusterSize - 1) / HostVolume::kClusterSize; }

OwnedDevicePath UsbDrivePath() {
  return UnusedDevicePath([](uint8_t port) {
    const uint8_t usb[] = {port, 0};
    return std::move(PciPath(kUsbController).Append(path_node::kUsb, usb));
  });
}

// A terminated text at the start of outside bytes, which need not hold its terminator.
String TextIn(Bytes bytes) {
  String text;
  // Units are put together from bytes, low byte first, so the source needs no alignment. An odd
  // byte at the end is ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (c == u'\0') break;
    text += c;
  }
  return text;
}

// The needed size is reported either way; when the bytes do not fit, the buffer is left untouched
// and the caller can retry with that size.
Status CopyOut(const std::vector<uint8_t>& bytes, size_t* size, void* buffer) {
  const bool fits = *size >= bytes.size();
  *size = bytes.size();
  if (!fits) return EFI_BUFFER_TOO_SMALL;
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer));
  return EFI_SUCCESS;
}

}  // namespace

// A file or directory. Parents own their children, and the link back is weak so that the two do
// not keep each other alive. The root is the node without a parent. An OpenFile shares ownership
// of its node.
struct HostVolume::Node {
  String name;
  uint64_t attribute;
  std::vector<uint8_t> data;
  std::vector<std::shared_ptr<Node>> children;
  std::weak_ptr<Node> parent;
  Time created;
  Time accessed;
  Time modified;

  bool directory() const { return attribute & kFileDirectory; }
  // Names match without regard to case, while the case they were given is kept.
  std::shared_ptr<Node> Child(StringView wanted) const {
    const auto found = std::find_if(children.begin(), children.end(),
                                    [&](auto& child) { return EqualIgnoringCase(child->name, wanted); });
    return found == children.end() ? nullptr : *found;
  }
  String Path() const {
    const auto up = parent.lock();
    if (!up) return u"\\";
    // The root's own path already ends in a backslash, so a child of the root gets "\a" rather
    // than "\\a", and a child of that "\a\b".
    return (up->parent.expired() ? String(u"\\") : up->Path() + u'\\') + name;
  }
  // A directory costs one cluster however many entries it has, so an empty volume already uses one
  // for its root. An empty file costs nothing.
  uint64_t Footprint() const {
    uint64_t clusters = directory() ? 1 : Clusters(data.size());
    for (const auto& child : children) clusters += child->Footprint();
    return clusters;
  }
};

// One open handle. Several may share a node, each with a position and write permission of its own.
struct HostVolume::OpenFile : FileProtocol {
  HostVolume* owner;
  std::shared_ptr<Node> node;
  bool writable;
  uint64_t position = 0;  // For a directory, the next entry.
};

struct HostVolumeThunks {
  using Node = HostVolume::Node;
  using OpenFile = HostVolume::OpenFile;

  // Where a name leads from a directory: the directory that holds the last part, that part, and what it names.
  struct Resolved {
    // The directory is set even when `target` is null, so that Open can create the missing entry
    // there and faults can be matched by its path.
    std::shared_ptr<Node> directory;
    String last;
    std::shared_ptr<Node> target;
    String Path() const {
      return target ? target->Path() : (directory->parent.expired() ? u"\\" : directory->Path() + u'\\') + last;
    }
  };

  // Valid because the protocol pointers that callers hold are the base part of the OpenFile
  // records made by Track.
  static OpenFile& Of(FileProtocol* self) { return *static_cast<OpenFile*>(self); }

  static Result<Resolved> Resolve(const OpenFile& from, StringView name) {
    // A leading backslash starts at the root. Any other name starts at the open node, which must
    // itself be a directory.
    std::shared_ptr<Node> at = name.starts_with(u'\\') ? from.owner->root_ : from.node;
    if (!at->directory()) return EFI_NOT_FOUND;
    std::vector<StringView> parts = Split(name);
    // A name without parts, such as "\" or an empty one, becomes "." and so leads to the starting
    // directory itself.
    const StringView last = parts.empty() ? u"." : parts.back();
    if (!parts.empty()) parts.pop_back();
    // Captures `at` by reference, so each step starts from where the previous one arrived. ".." in
    // the root stays in the root.
    const auto step = [&](StringView part) -> std::shared_ptr<Node> {
      if (part == u".") return at;
      if (part == u"..") return at->parent.expired() ? at : at->parent.lock();
      auto child = at->Child(part);
      return child;
    };
    // The parts before the last must be existing directories; only the last may be missing. For
    // "a\b", "a" is walked here and "b" is looked up afterwards, possibly giving a null target.
    for (StringView part : parts) {
      auto next = step(part);
      if (!next || !next->directory()) return EFI_NOT_FOUND;
      at = next;
    }
    return Resolved{at, String(last), step(last)};
  }

  static Status EFIAPI OpenVolume(SimpleFileSystemProtocol* self, FileProtocol** root) {
    if (!root) return EFI_INVALID_PARAMETER;
    HostVolume& volume = *static_cast<HostVolume::Interface*>(self)->owner;
    CheckTplAtMost(Tpl::Callback, "OpenVolume");
    if (auto fault = InjectedFault("OpenVolume", u"\\")) return *fault;
    *root = volume.Track(volume.root_, !volume.readOnly_);
    return EFI_SUCCESS;
  }

  static Status EFIAPI Open(FileProtocol* self, FileProtocol** file, const char16_t* name, uint64_t mode,
                            uint64_t attributes) {
    constexpr uint64_t kReadWrite = kFileModeRead | kFileModeWrite;
    if (!file || !name) return EFI_INVALID_PARAMETER;
    // Only read, read with write, and read with write and create are accepted.
    if (mode != kFileModeRead && mode != kReadWrite && mode != (kReadWrite | kFileModeCreate)) {
      return EFI_INVALID_PARAMETER;
    }
    const bool create = mode & kFileModeCreate;
    // The attributes matter for creation alone and are ignored otherwise.
    if (create && (attributes & ~kValidAttributes)) return EFI_INVALID_PARAMETER;
    OpenFile& from = Of(self);
    HostVolume& volume = *from.owner;
    // Resolved ahead of the fault check, so that a fault is matched by the full path even when the
    // name was relative.
    const Resolved resolved = TRY(Resolve(from, name));
    CheckTplAtMost(Tpl::Callback, "Open");
    if (auto fault = InjectedFault("Open", resolved.Path())) return *fault;
    const bool writable = mode & kFileModeWrite;
    if (writable && volume.readOnly_) return EFI_WRITE_PROTECTED;

    std::shared_ptr<Node> node = resolved.target;
    if (node) {
      // An existing entry is opened as it stands, even in create mode, without applying the
      // requested attributes.
      if (writable && (node->attribute & kFileReadOnly)) return EFI_ACCESS_DENIED;
    } else {
      if (!create) return EFI_NOT_FOUND;
      if (!ValidName(resolved.last)) return EFI_INVALID_PARAMETER;
      const bool directory = attributes & kFileDirectory;
      // A new directory takes a cluster at once. A new file is empty and takes none until it is
      // written.
      if (directory && !volume.Fits(HostVolume::kClusterSize)) return EFI_VOLUME_FULL;
      // A file created with the read-only attribute still gets a writable handle from this call;
      // the attribute refuses later opens for writing.
      node = std::make_shared<Node>(Node{resolved.last, attributes | (directory ? 0 : kFileArchive)});
      node->parent = resolved.directory;
      node->created = node->accessed = node->modified = Now();
      resolved.directory->children.push_back(node);
    }
    *file = volume.Track(node, writable);
    return EFI_SUCCESS;
  }

  static Status EFIAPI Close(FileProtocol* self) {
    // Destroys the record behind `self`, so the caller's pointer is dead afterwards.
    Of(self).owner->Forget(Of(self));
    return EFI_SUCCESS;
  }

  static Status EFIAPI Delete(FileProtocol* self) {
    OpenFile& file = Of(self);
    HostVolume& volume = *file.owner;
    // Forget destroys `file`, so whatever is needed later is copied first. The shared pointer
    // keeps the node alive through the rest of the call.
    const std::shared_ptr<Node> node = file.node;
    const bool writable = file.writable;
    volume.Forget(file);  // Whatever happens, the handle is closed.
    CheckTplAtMost(Tpl::Callback, "Delete");
    if (auto fault = InjectedFault("Delete", node->Path())) return *fault;
    // This handle is already gone from the list, so a match means that another one still has the
    // node open.
    const bool shared =
        std::any_of(volume.open_.begin(), volume.open_.end(), [&](auto& other) { return other->node == node; });
    const auto parent = node->parent.lock();
    // Reported as a warning, with the entry left in place: the root, a handle without write
    // permission, a read-only volume, a directory with entries, or a node open elsewhere.
    if (!parent || !writable || volume.readOnly_ || !node->children.empty() || shared) {
      return EFI_WARN_DELETE_FAILURE;
    }
    std::erase(parent->children, node);
    // Cuts the link upwards; the node itself goes with its last shared pointer, here the local
    // one.
    node->parent.reset();
    return EFI_SUCCESS;
  }

  static Status EFIAPI Read(FileProtocol* self, size_t* size, void* buffer) {
    if (!size || (*size && !buffer)) return EFI_INVALID_PARAMETER;
    OpenFile& file = Of(self);
    Node& node = *file.node;
    CheckTplAtMost(Tpl::Callback, "Read");
    if (auto fault = InjectedFault("Read", node.Path())) return *fault;
    node.accessed = Now();
    if (node.directory()) return ReadEntry(file, size, buffer);
    // A position beyond the end is an error, while one exactly at the end reads 0 bytes
    // successfully.
    if (file.position > node.data.size()) return EFI_DEVICE_ERROR;
    // A read across the end is cut short: with 10 bytes, position 8 and a request for 4, it
    // returns 2.
    const size_t count = std::min<uint64_t>(*size, node.data.size() - file.position);
    std::copy_n(node.data.begin() + static_cast<ptrdiff_t>(file.position), count, static_cast<uint8_t*>(buffer));
    file.position += count;
    *size = count;
    return EFI_SUCCESS;
  }

  // Returns one entry per call as a FileInfo record. The list is rebuilt each time, so the
  // position counts within the current entries, and adding or removing some between calls can
  // shift what comes next.
  static Status ReadEntry(OpenFile& file, size_t* size, void* buffer) {
    const Node& node = *file.node;
    std::vector<std::pair<const Node*, StringView>> entries;
    // The root has no parent and lists neither "." nor "..".
    if (const auto parent = node.parent.lock()) entries = {{&node, u"."}, {parent.get(), u".."}};
    for (const auto& child : node.children) entries.emplace_back(child.get(), child->name);
    // The end of a directory is a success with size 0.
    if (file.position >= entries.size()) {
      *size = 0;
      return EFI_SUCCESS;
    }
    const auto& [entry, name] = entries[file.position];
    // A buffer that is too small returns here, before the position moves, so the next call offers
    // the same entry again.
    TRY(CopyOut(file.owner->FileInfoOf(*entry, name), size, buffer));
    ++file.position;
    return EFI_SUCCESS;
  }

  static Status EFIAPI Write(FileProtocol* self, size_t* size, const void* buffer) {
    if (!size || (*size && !buffer)) return EFI_INVALID_PARAMETER;
    OpenFile& file = Of(self);
    Node& node = *file.node;
    HostVolume& volume = *file.owner;
    if (node.directory()) return EFI_UNSUPPORTED;
    if (!file.writable) return EFI_ACCESS_DENIED;
    if (volume.readOnly_) return EFI_WRITE_PROTECTED;
    CheckTplAtMost(Tpl::Callback, "Write");
    if (auto fault = InjectedFault("Write", node.Path())) return *fault;
    const uint64_t end = file.position + *size;
    // Only additional clusters need room; growth within the last cluster adds none. When the
    // volume is full, nothing is written and the size becomes 0.
    if (end > node.data.size() &&
        !volume.Fits((Clusters(end) - Clusters(node.data.size())) * HostVolume::kClusterSize)) {
      *size = 0;
      return EFI_VOLUME_FULL;
    }
    // Growth fills with zeros, which covers the gap when the position was set beyond the end.
    if (end > node.data.size()) node.data.resize(end);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::copy_n(bytes, *size, node.data.begin() + static_cast<ptrdiff_t>(file.position));
    file.position = end;
    node.modified = Now();
    return EFI_SUCCESS;
  }

  static Status EFIAPI GetPosition(FileProtocol* self, uint64_t* position) {
    if (!position) return EFI_INVALID_PARAMETER;
    if (Of(self).node->directory()) return EFI_UNSUPPORTED;
    *position = Of(self).position;
    return EFI_SUCCESS;
  }

  static Status EFIAPI SetPosition(FileProtocol* self, uint64_t position) {
    OpenFile& file = Of(self);
    if (file.node->directory()) {
      if (position != 0) return EFI_UNSUPPORTED;  // A directory can only be read again from its start.
    } else if (position == kEndOfFile) {
      // The highest value asks for the end of the file, which is where an append starts. Other
      // positions are stored unchecked, even beyond the end; Read and Write deal with those.
      position = file.node->data.size();
    }
    file.position = position;
    return EFI_SUCCESS;
  }

  static Status EFIAPI GetInfo(FileProtocol* self, const Guid* type, size_t* size, void* buffer) {
    if (!type || !size || (*size && !buffer)) return EFI_INVALID_PARAMETER;
    OpenFile& file = Of(self);
    const HostVolume& volume = *file.owner;
    CheckTplAtMost(Tpl::Callback, "GetInfo");
    if (auto fault = InjectedFault("GetInfo", file.node->Path())) return *fault;
    if (*type == kFileInfoGuid) return CopyOut(volume.FileInfoOf(*file.node, file.node->name), size, buffer);
    if (*type == kFileSystemInfoGuid) return CopyOut(volume.SystemInfo(), size, buffer);
    if (*type == kFileSystemVolumeLabelGuid) {
      const String label = volume.label_;
      const auto* bytes = reinterpret_cast<const uint8_t*>(label.c_str());
      // The terminator is part of the answer: a label of 3 characters takes 8 bytes.
      return CopyOut({bytes, bytes + (label.size() + 1) * sizeof(char16_t)}, size, buffer);
    }
    return EFI_UNSUPPORTED;
  }

  static Status EFIAPI SetInfo(FileProtocol* self, const Guid* type, size_t size, const void* buffer) {
    if (!type || !buffer) return EFI_INVALID_PARAMETER;
    OpenFile& file = Of(self);
    HostVolume& volume = *file.owner;
    const Bytes bytes(static_cast<const uint8_t*>(buffer), size);
    CheckTplAtMost(Tpl::Callback, "SetInfo");
    if (auto fault = InjectedFault("SetInfo", file.node->Path())) return *fault;
    if (volume.readOnly_) return EFI_WRITE_PROTECTED;
    if (*type == kFileInfoGuid) return SetFileInfo(file, bytes);
    if (*type == kFileSystemInfoGuid || *type == kFileSystemVolumeLabelGuid) {
      // The full record carries the label behind its fixed fields, which are ignored here; the
      // label type is the bare text. The size check below keeps `subspan` within the buffer.
      const size_t labelAt = *type == kFileSystemInfoGuid ? kFileSystemInfoLabelOffset : 0;
      if (size < labelAt + sizeof(char16_t)) return EFI_BAD_BUFFER_SIZE;
      volume.label_ = TextIn(bytes.subspan(labelAt));
      return EFI_SUCCESS;
    }
    return EFI_UNSUPPORTED;
  }

  // Applies a FileInfo record: name, size, times and attributes together. The checks and the move,
  // which can also fail, come before the other changes, so a refused call alters nothing.
  static Status SetFileInfo(OpenFile& file, Bytes bytes) {
    const auto info = ReadAt<FileInfo>(bytes, 0);
    // The record's own size must lie within the buffer and leave room for at least one character
    // of the name.
    if (!info || info->size > bytes.size() || info->size < sizeof(FileInfo) + sizeof(char16_t)) {
      return EFI_BAD_BUFFER_SIZE;
    }
    const String name = TextIn(bytes.subspan(sizeof(FileInfo), info->size - sizeof(FileInfo)));
    Node& node = *file.node;
    const auto parent = node.parent.lock();
    if (info->attribute & ~kValidAttributes) return EFI_INVALID_PARAMETER;
    // The exclusive or leaves the directory bit set when it differs: a file cannot become a
    // directory or the reverse.
    if ((info->attribute ^ node.attribute) & kFileDirectory) return EFI_ACCESS_DENIED;
    if (!file.writable) return EFI_ACCESS_DENIED;
    // The size given for a directory is ignored.
    const bool resize = !node.directory() && info->fileSize != node.data.size();
    const bool rename = name != node.name;
    // The root has no directory to be renamed in, but its times and attributes may change.
    if (!parent && (resize || rename)) return EFI_ACCESS_DENIED;
    if (resize && info->fileSize > node.data.size() &&
        !file.owner->Fits((Clusters(info->fileSize) - Clusters(node.data.size())) * HostVolume::kClusterSize)) {
      return EFI_VOLUME_FULL;
    }
    if (rename) TRY(Move(file, name));
    // Shrinking cuts the data and growing adds zeros. Positions of open handles stay, so a later
    // Read may find its own beyond the end.
    if (resize) node.data.resize(info->fileSize);
    for (auto [from, to] : {std::pair{&info->createTime, &node.created},
                            {&info->lastAccessTime, &node.accessed},
                            {&info->modificationTime, &node.modified}}) {
      // A year of 0 means that this time is to be left as it is.
      if (from->year) *to = *from;
    }
    node.attribute = info->attribute;
    return EFI_SUCCESS;
  }

  // Renames a file, or moves it when the new name is a path (absolute, or from the file's directory).
  static Status Move(OpenFile& file, StringView name) {
    const auto node = file.node;
    // A temporary copy that stands in the parent directory, so that a plain name resolves beside
    // the file. It is not entered in `open_`. SetFileInfo has already refused the root, so the
    // parent exists.
    OpenFile fromParent = file;
    fromParent.node = node->parent.lock();
    const Resolved destination = TRY(Resolve(fromParent, name));
    if (!ValidName(destination.last)) return EFI_INVALID_PARAMETER;
    // Finding the node itself is allowed: changing "readme" to "README" resolves to the same entry
    // because case is ignored.
    if (destination.target && destination.target != node) return EFI_ACCESS_DENIED;
    // Walks from the destination up to the root. Meeting the node on the way would hang a
    // directory below itself and cut both off from the tree.
    for (auto up = destination.directory; up; up = up->parent.lock()) {
      if (up == node) return EFI_ACCESS_DENIED;  // Into itself.
    }
    // Even a rename in place goes through removal and insertion, so the entry moves to the end of
    // its directory's listing.
    std::erase(fromParent.node->children, node);
    destination.directory->children.push_back(node);
    node->parent = destination.directory;
    node->name = destination.last;
    return EFI_SUCCESS;
  }

  // Writes reach the node at once, so there is nothing to flush; the call only answers whether the
  // handle may write.
  static Status EFIAPI Flush(FileProtocol* self) {
    OpenFile& file = Of(self);
    CheckTplAtMost(Tpl::Callback, "Flush");
    if (auto fault = InjectedFault("Flush", file.node->Path())) return *fault;
    if (file.owner->readOnly_) return EFI_WRITE_PROTECTED;
    return file.writable ? EFI_SUCCESS : EFI_ACCESS_DENIED;
  }
};

HostVolume::HostVolume(VolumeOptions options)
    : label_(std::move(options.label)),
      readOnly_(options.readOnly),
      capacity_(options.capacity),
      root_(std::make_shared<Node>(Node{u"", kFileDirectory})) {
  interface_ = {{kFileSystemRevision, HostVolumeThunks::OpenVolume}, this};
  // The interface and the root have to be complete before Install makes the volume visible to
  // others.
  root_->created = root_->accessed = root_->modified = Now();
  device_.Install(options.path.empty() ? UsbDrivePath() : std::move(options.path), SimpleFileSystemProtocol::kGuid,
                  static_cast<SimpleFileSystemProtocol*>(&interface_));
}

// Defined here, where OpenFile is a complete type, because `open_` holds the records through
// `std::unique_ptr`.
HostVolume::~HostVolume() = default;

FileProtocol* HostVolume::Track(std::shared_ptr<Node> node, bool writable) {
  using T = HostVolumeThunks;
  auto file = std::make_unique<OpenFile>();
  // Assigns the protocol part alone; the fields that belong to OpenFile follow.
  static_cast<FileProtocol&>(*file) = {kFileRevision,  T::Open,        T::Close,   T::Delete,  T::Read, T::Write,
                                       T::GetPosition, T::SetPosition, T::GetInfo, T::SetInfo, T::Flush};
  file->owner = this;
  file->node = std::move(node);
  file->writable = writable;
  // The records are allocated one by one, so the returned pointer stays good while others are
  // added or removed.
  return open_.emplace_back(std::move(file)).get();
}

// Finds the record by address and destroys it, so the reference passed in must not be used
// afterwards.
void HostVolume::Forget(OpenFile& file) {
  std::erase_if(open_, [&](auto& candidate) { return candidate.get() == &file; });
}

// Walks the whole tree on each call, so there is no running total to maintain when nodes change.
uint64_t HostVolume::Used() const { return root_->Footprint() * kClusterSize; }

bool HostVolume::Fits(uint64_t more) const { return Used() + more <= capacity_; }

// The name is passed apart from the node because ReadEntry lists directories as "." and "..". A
// name of 5 characters adds 12 bytes to the fixed part.
std::vector<uint8_t> HostVolume::FileInfoOf(const Node& node, StringView name) const {
  const size_t size = sizeof(FileInfo) + (name.size() + 1) * sizeof(char16_t);
  const FileInfo info{.size = size,
                      .fileSize = node.data.size(),
                      .physicalSize = Clusters(node.data.size()) * kClusterSize,
                      .createTime = node.created,
                      .lastAccessTime = node.accessed,
                      .modificationTime = node.modified,
                      .attribute = node.attribute | (readOnly_ ? kFileReadOnly : 0)};
  // The zero fill also supplies the terminator after the name.
  std::vector<uint8_t> bytes(size, 0);
  WriteAt(MutableBytes(bytes), 0, info);
  std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(bytes.data() + sizeof(FileInfo)));
  return bytes;
}

std::vector<uint8_t> HostVolume::SystemInfo() const {
  const size_t size = kFileSystemInfoLabelOffset + (label_.size() + 1) * sizeof(char16_t);
  const FileSystemInfo info{.size = size,
                            .readOnly = readOnly_,
                            .volumeSize = capacity_,
                            .freeSpace = capacity_ - Used(),
                            .blockSize = kClusterSize};
  std::vector<uint8_t> bytes(size, 0);
  // The copy stops where the label starts, and the label follows from there. Its terminator comes
  // from the zero fill.
  std::copy_n(reinterpret_cast<const uint8_t*>(&info), kFileSystemInfoLabelOffset, bytes.begin());
  std::copy(label_.begin(), label_.end(), reinterpret_cast<char16_t*>(bytes.data() + kFileSystemInfoLabelOffset));
  return bytes;
}

// Walks from the root whether or not the path begins with a backslash, and an empty path gives the
// root. Unlike Resolve, it takes "." and ".." as ordinary names.
std::shared_ptr<HostVolume::Node> HostVolume::Find(StringView path) const {
  std::shared_ptr<Node> at = root_;
  for (StringView part : Split(path)) {
    if (!at->directory() || !(at = at->Child(part))) return nullptr;
  }
  return at;
}

// Creates whatever is missing along the path: directories on the way, and at the end the kind
// asked for. An existing last part is returned whatever its kind, which is why WriteFile checks
// it. Neither names nor free space are checked.
std::shared_ptr<HostVolume::Node> HostVolume::Make(StringView path, bool directory) {
  std::shared_ptr<Node> at = root_;
  const std::vector<StringView> parts = Split(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    auto next = at->Child(parts[i]);
    if (!next) {
      const uint64_t attribute = !last || directory ? kFileDirectory : kFileArchive;
      next = at->children.emplace_back(std::make_shared<Node>(Node{String(parts[i]), attribute}));
      next->parent = at;
      next->created = next->accessed = next->modified = Now();
    }
    if (!last && !next->directory()) Panic("a test's path runs through a file");
    at = next;
  }
  return at;
}

// Replaces the whole content directly, so it also fills a read-only volume. An existing file keeps
// its times and attributes.
void HostVolume::WriteFile(StringView path, Bytes data) {
  const auto node = Make(path, false);
  if (node->directory()) Panic("a test writes a directory as a file");
  node->data.assign(data.begin(), data.end());
}

void HostVolume::MakeDirectory(StringView path) { Make(path, true); }

// Returns a copy. A missing path or a directory gives no value, which sets both apart from an
// empty file.
std::optional<std::vector<uint8_t>> HostVolume::ReadFile(StringView path) const {
  const auto node = Find(path);
  if (!node || node->directory()) return std::nullopt;
  return node->data;
}

bool HostVolume::Exists(StringView path) const { return Find(path) != nullptr; }

// Gives the names in the order the entries were added, without "." and "..". A missing path, a
// file and an empty directory all give an empty list.
std::vector<String> HostVolume::List(StringView path) const {
  std::vector<String> names;
  if (const auto node = Find(path)) {
    for (const auto& child : node->children) names.push_back(child->name);
  }
  return names;
}
