// Pool memory for the tests of the host's HII services while no host firmware is running: the two pool services
// of a boot services table, over the process's heap. A test that already has boot services keeps them.
#pragma once

#include <cstdlib>

#include "uefi/system_table.h"

class PoolForTests {
 public:
  PoolForTests() {
    if (gBoot) return;
    services_.AllocatePool = Allocate;
    services_.FreePool = Free;
    gBoot = &services_;
    installed_ = true;
  }
  PoolForTests(const PoolForTests&) = delete;
  ~PoolForTests() {
    if (installed_) gBoot = nullptr;
  }

 private:
  static Status EFIAPI Allocate(MemoryType, size_t size, void** buffer) {
    *buffer = std::malloc(size == 0 ? 1 : size);
    return *buffer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }
  static Status EFIAPI Free(void* buffer) {
    std::free(buffer);
    return EFI_SUCCESS;
  }

  BootServices services_{};
  bool installed_ = false;
};
