// Setup's working copies of variables as the platform hooks find them: a setup services protocol whose look-up
// answers from buffers that the test holds.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "protocols/setup_services.h"
#include "tests/support/host_firmware.h"
#include "uefi/text.h"

class WorkingCopies {
 public:
  explicit WorkingCopies(HostFirmware& firmware) {
    gCopies = this;
    protocol_.SvcFindVariable = Find;
    Handle handle = nullptr;
    EXPECT_EQ(firmware.protocols().Install(&handle, &SetupServicesProtocol::kGuid, InterfaceType::Native, &protocol_),
              EFI_SUCCESS);
  }
  WorkingCopies(const WorkingCopies&) = delete;
  ~WorkingCopies() { gCopies = nullptr; }

  std::vector<uint8_t>& operator()(StringView name, const Guid& vendor) { return copies_[{String(name), vendor}]; }

 private:
  static Status EFIAPI Find(const char16_t* name, const Guid* vendor, void** buffer, size_t* size) {
    auto found = gCopies->copies_.find({String(name), *vendor});
    if (found == gCopies->copies_.end()) return EFI_NOT_FOUND;
    *buffer = found->second.data();
    *size = found->second.size();
    return EFI_SUCCESS;
  }

  static inline WorkingCopies* gCopies = nullptr;
  SetupServicesProtocol protocol_{};
  std::map<std::pair<String, Guid>, std::vector<uint8_t>> copies_;
};
