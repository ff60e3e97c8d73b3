#include "update/net/unzip.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/system_table.h"
#include "uefi/text.h"
#include "update/net/inflate.h"

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;  // "PK\3\4"
constexpr std::string_view kCapsuleExtension = ".CAP";
constexpr char16_t kRootFolder = u'\\';

struct LocalHeader {
  uint32_t crc32;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint16_t nameLength;
  uint16_t extraLength;
};

Result<LocalHeader> ReadLocalHeader(ByteReader& in) {
  if (TRY(in.U32()) != kLocalHeaderSignature) return EFI_CRC_ERROR;
  // Version needed, flags, method, time and date: the data is inflated whatever the method says, and a member that
  // is not DEFLATE fails its checks.
  TRY(in.Skip(5 * sizeof(uint16_t)));
  LocalHeader header{};
  header.crc32 = TRY(in.U32());
  header.compressedSize = TRY(in.U32());
  header.uncompressedSize = TRY(in.U32());
  header.nameLength = TRY(in.U16());
  header.extraLength = TRY(in.U16());
  return header;
}

bool IsNameCharacter(char c) {
  return IsDigit(c) || (AsciiToUpper(c) >= 'A' && AsciiToUpper(c) <= 'Z') || c == '-' || c == '_';
}

}  // namespace

Result<ZipMember> ReadFirstZipMember(Bytes archive) {
  ByteReader in(archive);
  const auto header = ReadLocalHeader(in);
  if (!header) return EFI_CRC_ERROR;
  const auto name = in.Bytes(header->nameLength);
  if (!name || Failed(in.Skip(header->extraLength))) return EFI_CRC_ERROR;
  const auto data = in.Bytes(header->compressedSize);
  if (!data) return EFI_CRC_ERROR;
  return ZipMember{.name = {reinterpret_cast<const char*>(name->data()), name->size()},
                   .crc32 = header->crc32,
                   .uncompressedSize = header->uncompressedSize,
                   .data = *data};
}

String DownloadFileName(std::string_view memberName) {
  const size_t dot = memberName.find('.');
  const bool plain =
      dot != std::string_view::npos && dot > 0 && dot == memberName.rfind('.') &&
      std::all_of(memberName.begin(), memberName.begin() + static_cast<std::ptrdiff_t>(dot), IsNameCharacter) &&
      EqualIgnoringCase(memberName.substr(dot), kCapsuleExtension);
  if (!plain || 1 + memberName.size() > kDownloadFileNameLimit) return String(kDownloadCapsuleName);
  String name(1, kRootFolder);
  name.append(memberName.begin(), memberName.end());
  return name;
}

Result<UnzippedRom> UnzipRom(Bytes archive, size_t limit) {
  DebugWrite("Unzip ROM \n");
  const ZipMember member = TRY(ReadFirstZipMember(archive));
  DebugPrint(" read Zip File C8outFileName = %a", member.name);
  if (member.uncompressedSize > limit) return EFI_OUT_OF_RESOURCES;
  UnzippedRom rom;
  rom.content = TRY(PoolBuffer::Allocate(member.uncompressedSize));
  DebugWrite("puff \n");
  const auto produced = InflateRaw(member.data, rom.content);
  DebugWrite("puff2 \n");
  if (!produced || *produced != member.uncompressedSize) {
    DebugPrint("Inflate fail: %r, %d of %d bytes", produced.status(), produced ? *produced : 0,
               member.uncompressedSize);
    return EFI_CRC_ERROR;
  }
  uint32_t crc = 0;
  TRY(gBoot->CalculateCrc32(rom.content.data(), rom.content.size(), &crc));
  if (crc != member.crc32) {
    DebugPrint("Check CRC32 error: %x != %x", member.crc32, crc);
    return EFI_CRC_ERROR;
  }
  DebugWrite("Check CRC32 ok!!\n");
  DebugWrite("Unzip ROM2 \n");
  DebugPrint("Unzip outputBufferSize = %x, HTTPptr->RomSize = %d", rom.content.size(), rom.content.size());
  const std::string_view shown = member.name.substr(0, kOutFileNameLimit);
  rom.outFileName = String(shown.begin(), shown.end());
  rom.fileName = DownloadFileName(member.name);
  DebugPrint("HTTPptr->outFileName = %s, outFileName = %s", rom.outFileName, rom.outFileName);
  DebugPrint("DownloadFiles[0].FileName = %s, outFileName = %s", rom.fileName, rom.outFileName);
  return rom;
}
