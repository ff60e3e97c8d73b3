// A NIC handle with one service binding whose children carry a given protocol instance, and an agent handle to open
// them by: the ground under the link tests' scripted UDP4 and TCP4 children.
#pragma once

#include <gtest/gtest.h>

#include "uefi/service_binding.h"
#include "uefi/system_table.h"

class FakeNetworkService {
 public:
  FakeNetworkService(const Guid& bindingGuid, const Guid& protocolGuid, void* protocol)
      : protocolGuid_(protocolGuid), protocol_(protocol) {
    binding_.table.CreateChild = [](ServiceBindingProtocol* self, Handle* child) EFIAPI -> Status {
      FakeNetworkService& owner = *reinterpret_cast<Binding*>(self)->owner;
      return gBoot->InstallProtocolInterface(child, &owner.protocolGuid_, InterfaceType::Native, owner.protocol_);
    };
    binding_.table.DestroyChild = [](ServiceBindingProtocol* self, Handle) EFIAPI -> Status {
      reinterpret_cast<Binding*>(self)->owner->destroyed_ = true;
      return EFI_SUCCESS;
    };
    binding_.owner = this;
    // The agent is the driver's image handle; any handle of its own serves here.
    constexpr Guid kAgentGuid = "6A1F2D4E-4C7B-4E0D-9B3A-5D2C8E7F1A60"_guid;
    EXPECT_EQ(gBoot->InstallProtocolInterface(&agent_, &kAgentGuid, InterfaceType::Native, &agentMarker_), EFI_SUCCESS);
    EXPECT_EQ(gBoot->InstallProtocolInterface(&nic_, &bindingGuid, InterfaceType::Native, &binding_.table),
              EFI_SUCCESS);
  }
  FakeNetworkService(const FakeNetworkService&) = delete;

  Handle nic() const { return nic_; }
  Handle agent() const { return agent_; }
  bool destroyed() const { return destroyed_; }

 private:
  struct Binding {
    ServiceBindingProtocol table;
    FakeNetworkService* owner;
  };

  const Guid& protocolGuid_;
  void* protocol_;
  Binding binding_{};
  Handle nic_ = nullptr;
  Handle agent_ = nullptr;
  int agentMarker_ = 0;
  bool destroyed_ = false;
};
