#include "uefi/hardware.h"

#include "uefi/system_table.h"

namespace {

// Found once and kept: the board installs its answers before the drivers that use them start, and never removes them.
HardwareAnswerProtocol* gAnswers;

HardwareAnswerProtocol* Answers() {
  if (gAnswers || !gBoot) return gAnswers;
  void* interface = nullptr;
  if (Succeeded(gBoot->LocateProtocol(&HardwareAnswerProtocol::kGuid, nullptr, &interface))) {
    gAnswers = static_cast<HardwareAnswerProtocol*>(interface);
  }
  return gAnswers;
}

uint32_t PortIn(uint16_t port, PortWidth width) {
  uint32_t value = 0;
  if (auto* answers = Answers(); answers && Succeeded(answers->PortIn(answers, port, width, &value))) return value;
  return DefaultMachine().PortIn(port, width);
}

void PortOut(uint16_t port, PortWidth width, uint32_t value) {
  if (auto* answers = Answers(); answers && Succeeded(answers->PortOut(answers, port, width, value))) return;
  DefaultMachine().PortOut(port, width, value);
}

}  // namespace

uint8_t PortIn8(uint16_t port) { return static_cast<uint8_t>(PortIn(port, PortWidth::Byte)); }
uint16_t PortIn16(uint16_t port) { return static_cast<uint16_t>(PortIn(port, PortWidth::Word)); }
uint32_t PortIn32(uint16_t port) { return PortIn(port, PortWidth::Dword); }
void PortOut8(uint16_t port, uint8_t value) { PortOut(port, PortWidth::Byte, value); }
void PortOut16(uint16_t port, uint16_t value) { PortOut(port, PortWidth::Word, value); }
void PortOut32(uint16_t port, uint32_t value) { PortOut(port, PortWidth::Dword, value); }

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidResult result{};
  if (auto* answers = Answers(); answers && Succeeded(answers->Cpuid(answers, leaf, subleaf, &result))) return result;
  return DefaultMachine().Cpuid(leaf, subleaf);
}

uint64_t MsrRead(uint32_t msr) {
  uint64_t value = 0;
  if (auto* answers = Answers(); answers && Succeeded(answers->MsrRead(answers, msr, &value))) return value;
  return DefaultMachine().MsrRead(msr);
}

void MsrWrite(uint32_t msr, uint64_t value) {
  if (auto* answers = Answers(); answers && Succeeded(answers->MsrWrite(answers, msr, value))) return;
  DefaultMachine().MsrWrite(msr, value);
}

void PhysicalRead(PhysicalAddress address, MutableBytes out) {
  if (auto* answers = Answers(); answers && Succeeded(answers->MemoryRead(answers, address, out.size(), out.data()))) {
    return;
  }
  DefaultMachine().MemoryRead(address, out);
}

void PhysicalWrite(PhysicalAddress address, Bytes data) {
  if (auto* answers = Answers();
      answers && Succeeded(answers->MemoryWrite(answers, address, data.size(), data.data()))) {
    return;
  }
  DefaultMachine().MemoryWrite(address, data);
}

void HardwareSeamReset() { gAnswers = nullptr; }
