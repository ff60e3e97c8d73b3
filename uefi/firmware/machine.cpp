// The machine under the hardware seam in the firmware: the processor's own instructions.
#include "uefi/hardware.h"

namespace {

class Instructions final : public Machine {
 public:
  uint32_t PortIn(uint16_t port, PortWidth width) override {
    switch (width) {
      case PortWidth::Byte: {
        uint8_t value;
        __asm__ volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
        return value;
      }
      case PortWidth::Word: {
        uint16_t value;
        __asm__ volatile("inw %1, %0" : "=a"(value) : "Nd"(port));
        return value;
      }
      case PortWidth::Dword: break;
    }
    uint32_t value;
    __asm__ volatile("inl %1, %0" : "=a"(value) : "Nd"(port));
    return value;
  }

  void PortOut(uint16_t port, PortWidth width, uint32_t value) override {
    switch (width) {
      case PortWidth::Byte: __asm__ volatile("outb %0, %1" : : "a"(static_cast<uint8_t>(value)), "Nd"(port)); return;
      case PortWidth::Word: __asm__ volatile("outw %0, %1" : : "a"(static_cast<uint16_t>(value)), "Nd"(port)); return;
      case PortWidth::Dword: __asm__ volatile("outl %0, %1" : : "a"(value), "Nd"(port)); return;
    }
  }

  CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override {
    CpuidResult result;
    __asm__ volatile("cpuid"
                     : "=a"(result.eax), "=b"(result.ebx), "=c"(result.ecx), "=d"(result.edx)
                     : "a"(leaf), "c"(subleaf));
    return result;
  }

  uint64_t MsrRead(uint32_t msr) override {
    uint32_t low;
    uint32_t high;
    __asm__ volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(msr));
    return uint64_t{high} << 32 | low;
  }

  void MsrWrite(uint32_t msr, uint64_t value) override {
    __asm__ volatile("wrmsr" : : "c"(msr), "a"(static_cast<uint32_t>(value)), "d"(static_cast<uint32_t>(value >> 32)));
  }

  // Boot services run with memory mapped one to one, so a physical address is also the pointer.
  void MemoryRead(PhysicalAddress address, MutableBytes out) override {
    const volatile uint8_t* source = reinterpret_cast<const volatile uint8_t*>(address);
    for (size_t i = 0; i < out.size(); ++i) out[i] = source[i];
  }

  void MemoryWrite(PhysicalAddress address, Bytes data) override {
    volatile uint8_t* destination = reinterpret_cast<volatile uint8_t*>(address);
    for (size_t i = 0; i < data.size(); ++i) destination[i] = data[i];
  }
};

}  // namespace

Machine& DefaultMachine() {
  static Instructions machine;
  return machine;
}
