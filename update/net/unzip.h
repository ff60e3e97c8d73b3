// Unpacking the downloaded archive: the first member of a ZIP file, inflated and checked against its CRC-32, and the
// name it is written under on USB drives.
#pragma once

#include <string_view>

#include "uefi/pool.h"

// The archive's first member as its local header describes it; every length has been checked against the archive.
struct ZipMember {
  std::string_view name;
  uint32_t crc32 = 0;
  uint32_t uncompressedSize = 0;
  Bytes data;
};

struct UnzippedRom {
  PoolBuffer content;
  // The member's name as the server chose it, for the log and the caller, at most `kOutFileNameLimit` characters.
  String outFileName;
  // The name it is written under on every USB drive (see `DownloadFileName`).
  String fileName;
};

inline constexpr size_t kOutFileNameLimit = 127;
// The download file-name buffer holds 16 characters with its terminator.
inline constexpr size_t kDownloadFileNameLimit = 15;
inline constexpr StringView kDownloadArchiveName = u"\\Download.zip";
// The name that stands in for a member name that is not a plain capsule file name.
inline constexpr StringView kDownloadCapsuleName = u"\\Download.CAP";

// EFI_CRC_ERROR for an archive whose header or lengths do not fit it.
Result<ZipMember> ReadFirstZipMember(Bytes archive);

// The root-folder path under which a member is written: the member's own name when it is a plain base name (no
// folder, no drive, only letters, digits, "-", "_" and one dot) that ends in ".CAP" and fits the buffer, else
// `kDownloadCapsuleName`. The server chooses the member name, and it must not choose where on a drive we write.
String DownloadFileName(std::string_view memberName);

// Inflates the first member as raw DEFLATE. EFI_CRC_ERROR when the archive, the inflate, the produced size or the
// CRC-32 is wrong; EFI_OUT_OF_RESOURCES when the output cannot be held or is larger than `limit`.
Result<UnzippedRom> UnzipRom(Bytes archive, size_t limit);
