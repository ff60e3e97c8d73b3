#include "builds/processor_hooks.h"

#include "engine/setup_engine.h"
#include "uefi/debug.h"
#include "uefi/hardware.h"
#include "uefi/variable.h"

namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr int kPackageTypeShift = 28;
constexpr Variable kZebSetup{u"ZebSetup", kZebSetupGuid};

}  // namespace

bool ProcessorMatches(uint32_t signature) {
  const CpuidResult id = Cpuid(kExtendedSignatureLeaf);
  return (id.eax & kProcessorSignatureMask) == signature && id.ebx >> kPackageTypeShift == kDesktopPackageType;
}

void ZebSetupVarCopy(SetupEngine& engine, uint32_t signature) {
  if (!ProcessorMatches(signature)) return;
  const std::vector<VariableRecord>& variables = engine.setupData().variables;
  size_t matches = 0;
  for (VariableIndex index = 0; index < variables.size(); ++index) {
    if (variables[index].vendor != kZebSetupGuid) continue;
    ++matches;
    // The last matching entry wins, as the walk goes on to the end of the list.
    ProcessorSetupCopy& copy = engine.processorSetup();
    const Result<PoolBuffer> value = engine.variableCache().VarCacheGetCopy(index);
    copy.value = value ? std::vector<uint8_t>(value->begin(), value->end()) : std::vector<uint8_t>{};
    if (!copy.value.empty()) copy.present = true;
  }
  DebugPrint("ZebSetup: processor %x recognised; %u entries of the variable list are the vendor's", signature, matches);
}

Status ZebSetupVarProbe(uint32_t signature) {
  if (!ProcessorMatches(signature)) return EFI_UNSUPPORTED;
  std::array<uint8_t, kZebSetupProbeSize> buffer{};
  const Status status = kZebSetup.ReadInto(buffer).status();
  DebugPrint("ZebSetup: processor %x recognised; the variable reads %r", signature, status);
  return status;
}
