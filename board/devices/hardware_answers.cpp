#include "board/devices/hardware_answers.h"

HardwareAnswers::HardwareAnswers()
    : instance_{.protocol = {.PortIn = PortIn,
                             .PortOut = PortOut,
                             .Cpuid = Cpuid,
                             .MsrRead = MsrRead,
                             .MsrWrite = MsrWrite,
                             .MemoryRead = MemoryRead,
                             .MemoryWrite = MemoryWrite},
                .owner = this} {}

Status EFIAPI HardwareAnswers::PortIn(HardwareAnswerProtocol* self, uint16_t port, PortWidth width, uint32_t* value) {
  for (BoardDevice* device : Of(self).devices_) {
    if (const auto answer = device->PortIn(port, width)) {
      *value = *answer;
      return EFI_SUCCESS;
    }
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI HardwareAnswers::PortOut(HardwareAnswerProtocol* self, uint16_t port, PortWidth width, uint32_t value) {
  for (BoardDevice* device : Of(self).devices_) {
    if (device->PortOut(port, width, value)) return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI HardwareAnswers::Cpuid(HardwareAnswerProtocol* self, uint32_t leaf, uint32_t subleaf,
                                     CpuidResult* result) {
  for (BoardDevice* device : Of(self).devices_) {
    if (const auto answer = device->Cpuid(leaf, subleaf)) {
      *result = *answer;
      return EFI_SUCCESS;
    }
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI HardwareAnswers::MsrRead(HardwareAnswerProtocol* self, uint32_t msr, uint64_t* value) {
  for (BoardDevice* device : Of(self).devices_) {
    if (const auto answer = device->MsrRead(msr)) {
      *value = *answer;
      return EFI_SUCCESS;
    }
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI HardwareAnswers::MsrWrite(HardwareAnswerProtocol* self, uint32_t msr, uint64_t value) {
  for (BoardDevice* device : Of(self).devices_) {
    if (device->MsrWrite(msr, value)) return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI HardwareAnswers::MemoryRead(HardwareAnswerProtocol* self, PhysicalAddress address, size_t size,
                                          void* out) {
  for (BoardDevice* device : Of(self).devices_) {
    if (device->MemoryRead(address, {static_cast<uint8_t*>(out), size})) return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI HardwareAnswers::MemoryWrite(HardwareAnswerProtocol* self, PhysicalAddress address, size_t size,
                                           const void* data) {
  for (BoardDevice* device : Of(self).devices_) {
    if (device->MemoryWrite(address, {static_cast<const uint8_t*>(data), size})) return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}
