// The board's update driver: resident in the board's volume for the firmware in the flash chip, and carried,
// signed, in every capsule for the image it came with. Verify accepts only an image of this board that fills the
// chip; Flash writes it block by block while its progress counter counts down.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "board/flash/flash_chip.h"
#include "protocols/flash_update.h"
#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/event.h"
#include "uefi/handles.h"

namespace board::flash {
namespace {

// The chip is written this much at a time; the progress counter counts the steps that remain.
constexpr size_t kWriteStep = 64 * kKiB;
constexpr size_t kFailureLimit = 64;

// The version record that the update utility reads, as NUL-ended copies of the header's fields.
struct VersionTexts {
  char model[sizeof ImageHeader::model + 1];
  char versionMajor[sizeof ImageHeader::versionMajor + 1];
  char versionMinor[sizeof ImageHeader::versionMinor + 1];
  char date[sizeof ImageHeader::date + 1];
};

VersionTexts texts;
char failure[kFailureLimit];
uint32_t control;
uint32_t progress;
FlashUpdateInfo info{.versionMajor = texts.versionMajor,
                     .versionMinor = texts.versionMinor,
                     .date = texts.date,
                     .control = &control,
                     .progress = &progress,
                     .model = texts.model,
                     .failure = failure};

template <size_t N, size_t M>
void CopyField(char (&to)[N], const char (&from)[M]) {
  static_assert(N == M + 1);
  memcpy(to, from, M);
  to[M] = '\0';
}

void Show(const ImageHeader& header) {
  CopyField(texts.model, header.model);
  CopyField(texts.versionMajor, header.versionMajor);
  CopyField(texts.versionMinor, header.versionMinor);
  CopyField(texts.date, header.date);
}

void Fail(const char* text) {
  const std::string_view message(text);
  const size_t length = std::min(message.size(), sizeof failure - 1);
  memcpy(failure, message.data(), length);
  failure[length] = '\0';
  DebugPrint("Flash update: %a", text);
}

Result<Bytes> CheckedImage(const void* capsule) {
  const auto image = FlashImageInCapsule(capsule);
  if (!image) {
    Fail("The file holds no firmware image.");
    return image.status();
  }
  const auto header = ReadImageHeader(*image);
  if (!header) {
    Fail(header.status() == EFI_INCOMPATIBLE_VERSION ? "The image is made for another board."
                                                     : "The firmware image is damaged.");
    return header.status();
  }
  if (image->size() != kChipSize) {
    Fail("The image does not fit the flash chip.");
    return EFI_BAD_BUFFER_SIZE;
  }
  Show(*header);
  return image;
}

// The caller reads the counter before Flash, as the value that the count starts from.
void ArmProgress() { progress = static_cast<uint32_t>(kChipSize / kWriteStep); }

uint32_t EFIAPI Verify(const void* capsule, FlashProgressCallback, uint64_t) {
  if (!CheckedImage(capsule)) return kFlashResultOk + 1;
  ArmProgress();
  return kFlashResultOk;
}

uint32_t EFIAPI Flash(const void* capsule, FlashProgressCallback callback, uint64_t) {
  const auto image = CheckedImage(capsule);
  if (!image) return kFlashResultOk + 1;
  auto chip = FlashChip::Find();
  if (!chip) {
    Fail("The flash chip does not answer.");
    return kFlashResultOk + 1;
  }
  ArmProgress();
  const Status status = chip->Write(*image, kWriteStep, [&](size_t) {
    --progress;
    if (callback) callback();
  });
  if (Failed(status)) {
    Fail("Writing the flash chip failed.");
    return kFlashResultOk + 1;
  }
  DebugPrint("Flash update: wrote %a %a%a", texts.model, texts.versionMajor, texts.versionMinor);
  return kFlashResultOk;
}

FlashUpdateProtocol protocol{.info = &info, .Flash = Flash, .Verify = Verify};

// Reads the running firmware's record from the chip; false while the chip has not appeared.
bool ReadRunningRecord() {
  const auto chip = FlashChip::Find();
  const auto header = chip ? chip->Header() : Result<ImageHeader>(EFI_NOT_FOUND);
  if (!header) return false;
  Show(*header);
  DebugPrint("Flash update: the chip holds %a %a%a of %a", texts.model, texts.versionMajor, texts.versionMinor,
             texts.date);
  return true;
}

// The chip's disk is connected after the board's drivers start; until it is, every new disk is looked at.
Event chipWatch;

}  // namespace

Status FlashUpdateDriverMain(Handle, SystemTable*) {
  // Until an image is verified, the record is the running firmware's.
  ArmProgress();
  if (!ReadRunningRecord()) {
    DebugPrint("Flash update: no flash chip of this board yet");
    auto watch = Event::OnProtocol(BlockIoProtocol::kGuid, Tpl::Callback, [] {
      if (ReadRunningRecord()) chipWatch.Close();
    });
    if (watch) chipWatch = std::move(*watch);
  }
  Handle handle = nullptr;
  return gBoot->InstallProtocolInterface(&handle, &FlashUpdateProtocol::kGuid, InterfaceType::Native, &protocol);
}

}  // namespace board::flash
