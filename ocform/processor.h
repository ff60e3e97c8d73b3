// Recognising the processor: the flag with one bit for each processor kind that the driver knows, the groups of
// kinds that its rules name, and the capability word that the processor's management service reports.
#pragma once

#include <cstdint>

namespace ocform {

enum ProcessorKind : uint32_t {
  kProcessorNone = 0,
  kProcessorFamily15Model6 = 0x0000'0001,
  kProcessorModel01Package2 = 0x0000'0002,
  kProcessorModel01Package7 = 0x0000'0008,
  kProcessorModel08Package2 = 0x0000'0040,
  kProcessorModel08Package7 = 0x0000'0100,
  kProcessorModel11Other = 0x0000'0400,
  kProcessorModel11Fused = 0x0000'0800,
  kProcessorModel18Other = 0x0000'4000,
  kProcessorModel18FusedMsr = 0x0000'8000,
  kProcessorModel18Fused = 0x0001'0000,
  kProcessorModel3x = 0x0004'0000,
  kProcessorModel7x = 0x0008'0000,
  kProcessorModel6x = 0x0010'0000,
};

// The groups that the driver's rules name.
inline constexpr uint32_t kGroupSupported = 0x1D'4000;
inline constexpr uint32_t kGroupWithGraphics = kProcessorModel18Other | kProcessorModel18Fused;
inline constexpr uint32_t kGroupChiplets = kProcessorModel3x | kProcessorModel6x | kProcessorModel7x;
inline constexpr uint32_t kGroupSeparateVddg = kProcessorModel3x | kProcessorModel7x;
inline constexpr uint32_t kGroupEcoMode = kProcessorModel7x;

// The capability word, when the management service gives one.
inline constexpr uint32_t kCapabilitiesUnknown = 0xFEFE'FEFE;
inline constexpr uint32_t kCapabilityOverclocking = 1u << 0;
inline constexpr uint32_t kCapabilitySgoOrGraphicsCores = 1u << 1;
inline constexpr uint32_t kCapabilityGraphicsOverclocking = 1u << 4;

struct ProcessorIdentity {
  uint32_t flag;
  uint32_t capabilities;
};

// Decodes CPUID 0x80000001 and asks the management service and the model-specific register that tell some kinds
// apart.
ProcessorIdentity TxrDetectProcessor();

// Whether the driver runs on this processor at all.
bool ProcessorSupported(const ProcessorIdentity& identity);

}  // namespace ocform
