/*
 * Turns the setup's cached settings into a profile file and back, for the setup's user-profile
 * page. UserProfileLaunch hands the page ProfileCallbackEntry, which serves both saving and
 * loading. A save runs the cached settings through ProfileEncode into gSaved; a load lets
 * ProfileDecode check the offered bytes and write into that same cached buffer. gSaved is shared
 * state that lasts from a save until the launch call returns.
 */
#include "board/forms/user_profiles.h"

#include <cstring>

#include "protocols/setup_services.h"
#include "protocols/setup_variables.h"
#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/system_table.h"

namespace board_forms {

namespace {

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0;
  if (!gBoot || Failed(gBoot->CalculateCrc32(bytes.data(), bytes.size(), &crc))) return 0;
  return crc;
}

// The profile that the page asked for last: the page writes it after the callback returns.
std::vector<uint8_t> gSaved;

// The setup's working copy of the platform's Setup variable: what the settings pages show and a save writes.
std::span<uint8_t> CachedSettings(SetupServicesProtocol& services) {
  void* buffer = nullptr;
  size_t size = 0;
  if (Failed(services.SvcFindVariable(kPlatformSetupVariable.name, &kPlatformSetupVariable.vendor, &buffer, &size)) ||
      !buffer)
    return {};
  return {static_cast<uint8_t*>(buffer), size};
}

int64_t EFIAPI ProfileCallbackEntry(ProfileOperation operation, uint64_t* size, void** buffer) {
  constexpr int64_t kFailed = 1;
  auto* services = LocateProtocol<SetupServicesProtocol>();
  if (!services || !size || !buffer) return kFailed;
  const std::span<uint8_t> settings = CachedSettings(*services);
  // ProfileEncode takes a span of whatever size, so the expected size is enforced here; the empty
  // span of a failed lookup is turned away by the same test.
  if (settings.size() != kPlatformSetupSize) return kFailed;
  if (operation == ProfileOperation::Save) {
    // The page gets a pointer into gSaved, not a copy, so the bytes must outlive this call. The
    // next save replaces them.
    gSaved = ProfileEncode(settings);
    *size = gSaved.size();
    *buffer = gSaved.data();
    return profile_result::kLoaded;
  }
  // A null buffer passes only with size 0; ProfileDecode then finds no magic and answers kDamaged.
  if (operation != ProfileOperation::Load || (!*buffer && *size != 0)) return kFailed;
  const int64_t result = ProfileDecode({static_cast<const uint8_t*>(*buffer), static_cast<size_t>(*size)}, settings);
  DebugPrint("board: a user profile was offered: %d", static_cast<int32_t>(result));
  return result;
}

}  // namespace

std::vector<uint8_t> ProfileEncode(std::span<const uint8_t> settings) {
  // The order of the puts must match the order of reads in ProfileDecode. The header takes 36
  // bytes, so 100 bytes of settings make a 136-byte file.
  std::vector<uint8_t> file(kProfileHeaderSize + settings.size(), 0);
  MutableBytes out(file);
  size_t at = 0;
  const auto put = [&](const void* data, size_t size) {
    std::memcpy(out.data() + at, data, size);
    at += size;
  };
  put(kProfileMagic, sizeof kProfileMagic);
  // "Kestrelon" with its terminator fills 10 of the 16 bytes; the rest must be zero, because
  // ProfileDecode compares the whole field.
  char name[kProfileBoardNameSize] = {};
  std::memcpy(name, kProfileBoardName, sizeof kProfileBoardName);
  put(name, sizeof name);
  put(&kProfileProcessorFamily, sizeof kProfileProcessorFamily);
  put(&kProfileControlVersion, sizeof kProfileControlVersion);
  const uint16_t reserved = 0;
  put(&reserved, sizeof reserved);
  const uint32_t length = static_cast<uint32_t>(settings.size());
  put(&length, sizeof length);
  const uint32_t crc = Crc32(settings);
  put(&crc, sizeof crc);
  put(settings.data(), settings.size());
  return file;
}

int64_t ProfileDecode(std::span<const uint8_t> file, std::span<uint8_t> settings) {
  ByteReader in(file);
  const Result<::Bytes> magic = in.Bytes(sizeof kProfileMagic);
  if (!magic || std::memcmp(magic->data(), kProfileMagic, sizeof kProfileMagic) != 0) return profile_result::kDamaged;
  const Result<::Bytes> name = in.Bytes(kProfileBoardNameSize);
  const Result<uint32_t> family = in.U32();
  const Result<uint16_t> version = in.U16();
  const Result<uint16_t> reserved = in.U16();
  const Result<uint32_t> length = in.U32();
  const Result<uint32_t> crc = in.U32();
  if (!name || !family || !version || !reserved || !length || !crc) return profile_result::kDamaged;
  char expected[kProfileBoardNameSize] = {};
  std::memcpy(expected, kProfileBoardName, sizeof kProfileBoardName);
  if (std::memcmp(name->data(), expected, sizeof expected) != 0) return profile_result::kOtherPlatform;
  if (*family != kProfileProcessorFamily) return profile_result::kOtherProcessorFamily;
  // Holding the length to the target's size is what bounds the memcpy at the end.
  if (*version != kProfileControlVersion || *length != settings.size()) return profile_result::kOtherControlVersion;
  const Result<::Bytes> values = in.Bytes(*length);
  // Trailing bytes count as damage too: with 100 bytes of settings, a 137-byte file fails AtEnd.
  if (!values || !in.AtEnd() || Crc32(*values) != *crc) return profile_result::kDamaged;
  std::memcpy(settings.data(), values->data(), values->size());
  return profile_result::kLoaded;
}

Status UserProfileLaunch() {
  auto* services = LocateProtocol<SetupServicesProtocol>();
  if (!services) return EFI_NOT_READY;
  const Status launched = services->SvcLaunchUserProfile(reinterpret_cast<void*>(&ProfileCallbackEntry));
  DebugPrint("board: the user-profile page returned %r", launched);
  gSaved = {};
  return launched;
}

}  // namespace board_forms
