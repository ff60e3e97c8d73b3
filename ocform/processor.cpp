#include "ocform/processor.h"

#include "protocols/processor_services.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"

namespace ocform {
namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr uint32_t kFamily15 = 0x15;
constexpr uint32_t kFamily17 = 0x17;
constexpr uint32_t kPackageType2 = 2;
constexpr uint32_t kPackageType7 = 7;
// The fuse value of the register that marks the parts of extended model 1 apart from the others.
constexpr uint32_t kFusedParts = 0x60;
constexpr uint32_t kNoFuseRead = 0xFFFF;
constexpr int kFuseShift = 25;
constexpr uint32_t kFuseMask = 0x7F;
constexpr uint32_t kMsrProcessorFeatures = 0xC001'0292;
constexpr int kMsrFieldShift = 15;
constexpr uint64_t kMsrFieldMask = 0x3F;

struct Signature {
  uint32_t family;
  uint32_t extendedModel;
  uint32_t baseModel;
  uint32_t packageType;
};

// The fields of CPUID 0x80000001: EAX holds the signature, EBX bits 31..28 the package type.
struct Field {
  int shift;
  uint32_t mask;
  uint32_t Of(uint32_t word) const { return (word >> shift) & mask; }
};
constexpr Field kExtendedFamily{20, 0xFF};
constexpr Field kBaseFamily{8, 0xF};
constexpr Field kExtendedModel{16, 0xF};
constexpr Field kBaseModel{4, 0xF};
constexpr Field kPackageType{28, 0xF};

Signature Decode(const CpuidResult& id) {
  return {.family = kExtendedFamily.Of(id.eax) + kBaseFamily.Of(id.eax),
          .extendedModel = kExtendedModel.Of(id.eax),
          .baseModel = kBaseModel.Of(id.eax),
          .packageType = kPackageType.Of(id.ebx)};
}

uint32_t ServiceRequest(TxrMgmtServiceProtocol* service, uint32_t request) {
  if (!service) return kCapabilitiesUnknown;
  uint32_t answer = kCapabilitiesUnknown;
  service->Request(service, 0, request, &answer, &answer);
  return answer;
}

uint32_t ExtendedModel1(const Signature& cpu, uint32_t& capabilities) {
  auto* service = LocateProtocol<TxrMgmtServiceProtocol>();
  uint32_t fuse = kNoFuseRead;
  if (service) {
    uint32_t value = 0;
    if (Succeeded(service->RegisterRead(service, 0, kMgmtRegisterFuse, &value)))
      fuse = (value >> kFuseShift) & kFuseMask;
    capabilities = ServiceRequest(service, kMgmtRequestCapabilitiesModel1);
  }
  const uint64_t msrField = (MsrRead(kMsrProcessorFeatures) >> kMsrFieldShift) & kMsrFieldMask;
  if (cpu.baseModel == 1) return fuse == kFusedParts ? kProcessorModel11Fused : kProcessorModel11Other;
  if (cpu.baseModel == 8) {
    if (fuse != kFusedParts) return kProcessorModel18Other;
    return msrField != 0 ? kProcessorModel18FusedMsr : kProcessorModel18Fused;
  }
  return kProcessorNone;
}

uint32_t ExtendedModel0(const Signature& cpu) {
  const bool package2 = cpu.packageType == kPackageType2;
  const bool package7 = cpu.packageType == kPackageType7;
  if (cpu.baseModel == 1) return package2 ? kProcessorModel01Package2 : package7 ? kProcessorModel01Package7 : 0;
  if (cpu.baseModel == 8) return package2 ? kProcessorModel08Package2 : package7 ? kProcessorModel08Package7 : 0;
  return kProcessorNone;
}

}  // namespace

ProcessorIdentity TxrDetectProcessor() {
  const Signature cpu = Decode(Cpuid(kExtendedSignatureLeaf));
  ProcessorIdentity identity{.flag = kProcessorNone, .capabilities = kCapabilitiesUnknown};
  if (cpu.family == kFamily15) {
    if (cpu.extendedModel == 6) identity.flag = kProcessorFamily15Model6;
    return identity;
  }
  if (cpu.family != kFamily17) return identity;
  switch (cpu.extendedModel) {
    case 0: identity.flag = ExtendedModel0(cpu); break;
    case 1: identity.flag = ExtendedModel1(cpu, identity.capabilities); break;
    case 3:
    case 6:
    case 7:
      identity.flag = cpu.extendedModel == 3   ? kProcessorModel3x
                      : cpu.extendedModel == 6 ? kProcessorModel6x
                                               : kProcessorModel7x;
      identity.capabilities = ServiceRequest(LocateProtocol<TxrMgmtServiceProtocol>(), kMgmtRequestCapabilities);
      break;
    default: break;
  }
  return identity;
}

bool ProcessorSupported(const ProcessorIdentity& identity) {
  if ((identity.flag & kGroupSupported) == 0) return false;
  if (identity.capabilities == kCapabilitiesUnknown) return true;
  if ((identity.capabilities & kCapabilityOverclocking) == 0) return false;
  return (identity.flag & kGroupWithGraphics) == 0 || (identity.capabilities & kCapabilitySgoOrGraphicsCores) != 0;
}

}  // namespace ocform
