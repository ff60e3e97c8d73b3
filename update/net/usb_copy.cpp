#include "update/net/usb_copy.h"

#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/file_system.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"

namespace {

// A drive on a USB port of a controller in the root complex: no bridge and no hub in between.
bool IsUsbDrive(Handle handle) {
  const OwnedDevicePath path = OwnedDevicePath::Of(handle);
  const std::vector<DevicePathNode> nodes = path.Nodes();
  if (!nodes.empty()) DebugPrint("PartitionDevicePath->Type = %x", static_cast<uint8_t>(nodes[0].kind.type));
  return nodes.size() >= 3 && nodes[0].kind == path_node::kAcpi && nodes[1].kind == path_node::kPci &&
         nodes[2].kind == path_node::kUsb;
}

// An open file, closed when it goes.
struct FileCloser {
  void operator()(FileProtocol* file) const { (void)file->Close(file); }
};
using OpenFile = std::unique_ptr<FileProtocol, FileCloser>;

Status WriteOn(SimpleFileSystemProtocol& fileSystem, StringView fileName, Bytes content) {
  FileProtocol* opened = nullptr;
  TRY(fileSystem.OpenVolume(&fileSystem, &opened));
  const OpenFile root(opened);
  const String name(fileName);
  // An older, longer file of the same name would otherwise keep its tail after the new content.
  if (!Failed(root->Open(root.get(), &opened, name.c_str(), kFileModeRead | kFileModeWrite, 0))) {
    (void)opened->Delete(opened);
  }
  const Status status =
      root->Open(root.get(), &opened, name.c_str(), kFileModeCreate | kFileModeRead | kFileModeWrite, 0);
  DebugPrint("QWF #3 READ file EFI_FILE_MODE_WRITE Status2 = %r", status);
  TRY(status);
  OpenFile file(opened);
  size_t size = content.size();
  const Status written = file->Write(file.get(), &size, content.data());
  DebugPrint("QWF #4 FileHandleWrite Status = %r", written);
  if (!Failed(written) && size != content.size()) return EFI_VOLUME_FULL;
  FileProtocol* const raw = file.release();
  const Status closed = raw->Close(raw);
  DebugPrint("QWF #5 FileHandleClose Status = %r", closed);
  return Failed(written) ? written : closed;
}

}  // namespace

Status CopyFileToUSB(StringView fileName, Bytes content) {
  DebugWrite("CopyFileToUSB\n");
  DebugPrint("DownloadFiles[0].FileName = %s", fileName);
  size_t count = 0;
  Handle* found = nullptr;
  TRY(gBoot->LocateHandleBuffer(LocateSearchType::ByProtocol, &SimpleFileSystemProtocol::kGuid, nullptr, &count,
                                &found));
  const PoolPtr<Handle> handles(found);
  Status status = EFI_NOT_FOUND;
  for (size_t index = 0; index < count; ++index) {
    auto* fileSystem = ProtocolOn<SimpleFileSystemProtocol>(handles.get()[index]);
    if (fileSystem == nullptr || !IsUsbDrive(handles.get()[index])) continue;
    DebugWrite("QWF #1 found usb device\n");
    status = WriteOn(*fileSystem, fileName, content);
  }
  return status;
}
