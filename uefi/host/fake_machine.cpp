#include "uefi/host/fake_machine.h"

uint32_t FakeMachine::PortIn(uint16_t port, PortWidth width) {
  const auto found = ports.find(port);
  if (found == ports.end()) return 0;
  const unsigned bits = 8 * Raw(width);
  return bits == 32 ? found->second : found->second & ((1u << bits) - 1);
}

void FakeMachine::PortOut(uint16_t port, PortWidth width, uint32_t value) {
  portWrites.push_back({port, width, value});
  ports[port] = value;
}

CpuidResult FakeMachine::Cpuid(uint32_t leaf, uint32_t subleaf) {
  const auto found = cpuid.find({leaf, subleaf});
  return found == cpuid.end() ? CpuidResult{} : found->second;
}

uint64_t FakeMachine::MsrRead(uint32_t msr) {
  const auto found = msrs.find(msr);
  return found == msrs.end() ? 0 : found->second;
}

void FakeMachine::MsrWrite(uint32_t msr, uint64_t value) { msrs[msr] = value; }

void FakeMachine::MemoryRead(PhysicalAddress address, MutableBytes out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto found = memory.find(address + i);
    out[i] = found == memory.end() ? 0 : found->second;
  }
}

void FakeMachine::MemoryWrite(PhysicalAddress address, Bytes data) {
  for (size_t i = 0; i < data.size(); ++i) memory[address + i] = data[i];
}

void FakeMachine::Clear() { *this = FakeMachine{}; }

FakeMachine& HostMachine() {
  static FakeMachine machine;
  return machine;
}

Machine& DefaultMachine() { return HostMachine(); }
