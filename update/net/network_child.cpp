#include "update/net/network_child.h"

#include "uefi/debug.h"
#include "uefi/system_table.h"

NetworkChild& NetworkChild::operator=(NetworkChild&& other) {
  if (this != &other) {
    Release();
    kind_ = std::exchange(other.kind_, nullptr);
    binding_ = std::exchange(other.binding_, nullptr);
    agent_ = std::exchange(other.agent_, nullptr);
    child_ = std::exchange(other.child_, nullptr);
    interface_ = std::exchange(other.interface_, nullptr);
  }
  return *this;
}

Result<NetworkChild> NetworkChild::Create(Handle nic, Handle agent, const Kind& kind) {
  NetworkChild child;
  child.kind_ = &kind;
  child.agent_ = agent;
  DebugPrint("Locate %a Binding Protocol", kind.bindingName);
  if (const Status status = gBoot->HandleProtocol(nic, &kind.bindingGuid, reinterpret_cast<void**>(&child.binding_));
      Failed(status)) {
    DebugPrint("Locate %a Binding Protocol Fail", kind.bindingName);
    return status;
  }
  DebugPrint("Create %a Instance", kind.instanceName);
  if (const Status status = child.binding_->CreateChild(child.binding_, &child.child_); Failed(status)) {
    DebugPrint("Create %a Instance Fail", kind.instanceName);
    child.child_ = nullptr;
    return status;
  }
  DebugPrint("Open %a Protocol", kind.instanceName);
  if (const Status status =
          gBoot->OpenProtocol(child.child_, &kind.protocolGuid, &child.interface_, agent, child.child_, kOpenByDriver);
      Failed(status)) {
    if (kind.openFailWithoutStatus) {
      DebugPrint("Open %a Protocol Fail", kind.instanceName);
    } else {
      DebugPrint("Open %a Protocol Fail Status = %r", kind.instanceName, status);
    }
    child.interface_ = nullptr;
    return status;
  }
  return child;
}

Status NetworkChild::Release() {
  if (child_ == nullptr) return EFI_SUCCESS;
  const bool logged = !kind_->closeName.empty();
  if (interface_ != nullptr) {
    if (logged) DebugPrint("Debug: Close %a Protocol", kind_->closeName);
    const Status closed = gBoot->CloseProtocol(child_, &kind_->protocolGuid, agent_, child_);
    if (logged) DebugPrint("gBS->CloseProtocol(%a) = %r", kind_->bindingName, closed);
  }
  if (logged) DebugWrite("Debug: Destroy child\n");
  const Status destroyed = binding_->DestroyChild(binding_, child_);
  if (logged) {
    DebugPrint("%aSb->DestroyChild() = %r", kind_->instanceName, destroyed);
    if (!Failed(destroyed)) DebugWrite("Debug: Destroy child success\n");
  }
  interface_ = nullptr;
  child_ = nullptr;
  return destroyed;
}
