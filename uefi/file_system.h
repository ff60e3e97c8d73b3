// The Simple File System and File protocols, and the information records of files and volumes.
#pragma once

#include "uefi/runtime_services.h"

inline constexpr uint64_t kFileModeRead = 0x1;
inline constexpr uint64_t kFileModeWrite = 0x2;
inline constexpr uint64_t kFileModeCreate = 0x8000'0000'0000'0000;

inline constexpr uint64_t kFileReadOnly = 0x01;
inline constexpr uint64_t kFileHidden = 0x02;
inline constexpr uint64_t kFileSystem = 0x04;
inline constexpr uint64_t kFileReserved = 0x08;
inline constexpr uint64_t kFileDirectory = 0x10;
inline constexpr uint64_t kFileArchive = 0x20;

inline constexpr Guid kFileInfoGuid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;
inline constexpr Guid kFileSystemInfoGuid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;
inline constexpr Guid kFileSystemVolumeLabelGuid = "DB47D7D3-FE81-11D3-9A35-0090273FC14D"_guid;

// Followed by the terminated file name; `size` counts both.
struct FileInfo {
  uint64_t size;
  uint64_t fileSize;
  uint64_t physicalSize;
  Time createTime;
  Time lastAccessTime;
  Time modificationTime;
  uint64_t attribute;
};
static_assert(sizeof(FileInfo) == 80);

// Followed, at `kFileSystemInfoLabelOffset`, by the terminated volume label; `size` counts both.
struct FileSystemInfo {
  uint64_t size;
  Boolean readOnly;
  uint64_t volumeSize;
  uint64_t freeSpace;
  uint32_t blockSize;
};
inline constexpr size_t kFileSystemInfoLabelOffset = offsetof(FileSystemInfo, blockSize) + sizeof(uint32_t);
static_assert(offsetof(FileSystemInfo, volumeSize) == 16 && kFileSystemInfoLabelOffset == 36);

struct FileProtocol {
  uint64_t revision;
  Status(EFIAPI* Open)(FileProtocol* self, FileProtocol** file, const char16_t* name, uint64_t mode,
                       uint64_t attributes);
  Status(EFIAPI* Close)(FileProtocol* self);
  // Closes the file as well; EFI_WARN_DELETE_FAILURE when it stays.
  Status(EFIAPI* Delete)(FileProtocol* self);
  // On a directory, each read returns the next entry's `FileInfo`, and a size of 0 at the end.
  Status(EFIAPI* Read)(FileProtocol* self, size_t* size, void* buffer);
  Status(EFIAPI* Write)(FileProtocol* self, size_t* size, const void* buffer);
  Status(EFIAPI* GetPosition)(FileProtocol* self, uint64_t* position);
  Status(EFIAPI* SetPosition)(FileProtocol* self, uint64_t position);
  Status(EFIAPI* GetInfo)(FileProtocol* self, const Guid* type, size_t* size, void* buffer);
  Status(EFIAPI* SetInfo)(FileProtocol* self, const Guid* type, size_t size, const void* buffer);
  Status(EFIAPI* Flush)(FileProtocol* self);
};
static_assert(sizeof(FileProtocol) == 88);

struct SimpleFileSystemProtocol {
  static constexpr Guid kGuid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t revision;
  Status(EFIAPI* OpenVolume)(SimpleFileSystemProtocol* self, FileProtocol** root);
};
