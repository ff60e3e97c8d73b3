// The hooks by which a build recognises its processor family and deals with the processor vendor's own setup
// variable ZebSetup: one routine for each build's processor signature.
#pragma once

#include "engine/hook_table.h"
#include "uefi/guid.h"
#include "uefi/status.h"

inline constexpr Guid kZebSetupGuid = "3A997502-647A-4C82-998E-52EF9486A247"_guid;

// CPUID 0x80000001 EAX under this mask: extended family, extended model and base family.
inline constexpr uint32_t kProcessorSignatureMask = 0x0FFF'0F00;
inline constexpr uint32_t kSignatureFamily17Models00 = 0x0080'0F00;
inline constexpr uint32_t kSignatureFamily17Models10 = 0x0081'0F00;
inline constexpr uint32_t kSignatureFamily17Models70 = 0x0087'0F00;
// The package type (CPUID 0x80000001 EBX bits 31..28) of the desktop parts that the builds serve.
inline constexpr uint32_t kDesktopPackageType = 2;
inline constexpr size_t kZebSetupProbeSize = 1553;

bool ProcessorMatches(uint32_t signature);

// Keeps a copy of the cached value of the last engine variable with the ZebSetup GUID.
void ZebSetupVarCopy(SetupEngine& engine, uint32_t signature);
// Reads ZebSetup into a buffer of the size the vendor gives it; the result is not used further.
Status ZebSetupVarProbe(uint32_t signature);

template <uint32_t kSignature>
void ZebSetupVarCopyHook(SetupEngine& engine) {
  ZebSetupVarCopy(engine, kSignature);
}

template <uint32_t kSignature>
void ZebSetupVarProbeHook(SetupEngine&) {
  ZebSetupVarProbe(kSignature);
}
