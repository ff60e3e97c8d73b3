/*
 * Fills in the part of TXR_SETUP that depends on the machine. TxrUpdateCapabilities first sets the
 * visibility bytes from a table by processor flag, then later steps narrow them using the
 * capabilities, the power limits and the core topology. That order matters, because the table loop
 * overwrites the bytes it lists. TxrFreshSetup builds a whole record this way, and
 * TxrCapabilitiesCopy carries the same bytes into another record.
 */
#include "ocform/capabilities.h"

#include <algorithm>
#include <bit>

#include "ocform/processor.h"
#include "protocols/processor_services.h"
#include "uefi/handles.h"

namespace ocform {
namespace {

constexpr int kTdpShift = 16;
constexpr uint32_t kTdpMask = 0xFF;
constexpr uint32_t kCoresPerCcd = 8;
constexpr uint32_t kGraphicsProcessorCores = 4;

// What the board must be able to carry for each Eco mode: all comparisons are strict.
struct EcoThreshold {
  EcoMode mode;
  uint32_t tdp, ppt, tdc, edc;
};
// The order decides: the first row that holds wins, so the 45 W row counts only when the 65 W row
// fails. With limits of 88, 65 and 95, a 105 W processor gets 65 W, while a 65 W one fails the
// strict 65 > 65 and gets 45 W.
constexpr EcoThreshold kEcoThresholds[] = {
    {EcoMode::Watts65, 65, 87, 60, 90},
    {EcoMode::Watts45, 45, 60, 45, 65},
};

uint32_t ThermalDesignPower() {
  auto* service = LocateProtocol<TxrMgmtServiceProtocol>();
  if (!service) return 0;
  uint32_t answer = 0;
  service->Request(service, 0, kMgmtRequestThermalDesignPower, &answer, &answer);
  // The power is in bits 16 to 23: an answer of 0x00690000 gives 0x69, or 105 W. Without a service
  // the result is 0, which passes no threshold.
  return (answer >> kTdpShift) & kTdpMask;
}

void EcoModesUpdate(TxrSetup& setup, PcdProtocol& pcd, const PcdTokens& tokens) {
  const uint32_t tdp = ThermalDesignPower();
  const uint32_t ppt = pcd.Get32(tokens.pptLimit);
  const uint32_t tdc = pcd.Get32(tokens.tdcLimit);
  const uint32_t edc = pcd.Get32(tokens.edcLimit);
  EcoMode available = EcoMode::Disabled;
  for (const EcoThreshold& rule : kEcoThresholds) {
    if (tdp > rule.tdp && ppt > rule.ppt && tdc > rule.tdc && edc > rule.edc) {
      available = rule.mode;
      break;
    }
  }
  // The chosen mode sits above the shift and the available one below it. TxrCapabilitiesCopy
  // relies on this split.
  setup.ecoWord = uint32_t{setup.ecoMode} << kEcoChosenShift | static_cast<uint32_t>(available);
  setup.visibility[kVisibleEcoMode] = available != EcoMode::Disabled;
  if (available == EcoMode::Disabled) return;
  setup.eco45Available = available == EcoMode::Watts45;
  setup.eco65Available = available == EcoMode::Watts65;
}

// Returns whether the service reported simultaneous multithreading.
bool ChipletTopologyUpdate(TxrSetup& setup, uint32_t flag) {
  auto* ccds = LocateProtocol<TxrCcdInfoProtocol>();
  if (!ccds) return false;
  uint32_t ccdMask = 0, disabledCores = 0;
  uint8_t smt = 0;
  if (Failed(ccds->Topology(ccds, &ccdMask, &disabledCores, &smt))) return false;
  const uint32_t disabled = std::popcount(disabledCores);
  // The guard keeps the unsigned subtraction from wrapping. Two disabled cores give 6 and set
  // sixCoresPerCcd; a count other than 8, 6 or 4 leaves all three flags at 0.
  const uint32_t cores = disabled > kCoresPerCcd ? 0 : kCoresPerCcd - disabled;
  const int ccdCount = std::popcount(ccdMask);
  if (flag & kGroupSeparateVddg) {
    if (flag & kProcessorModel7x) setup.visibility[kVisibleCcdControlBlr] = ccdCount != 1;
    if (flag & kProcessorModel3x) setup.twoCcds = ccdCount == 2;
    setup.eightCoresPerCcd = cores == 8;
    setup.sixCoresPerCcd = cores == 6;
    setup.fourCoresPerCcd = cores == 4;
  }
  return smt != 0;
}

bool GraphicsTopologyUpdate(TxrSetup& setup) {
  auto* cores = LocateProtocol<TxrCoreInfoProtocol>();
  if (!cores) return false;
  uint32_t mask = 0, disabledCores = 0;
  uint8_t smt = 0;
  if (Failed(cores->Topology(cores, &mask, &disabledCores, &smt))) return false;
  setup.twoGraphicsCores = kGraphicsProcessorCores - std::popcount(disabledCores) == 2;
  return smt != 0;
}

}  // namespace

Status TxrUpdateCapabilities(TxrSetup& setup, const PcdTokens& tokens) {
  auto* pcd = LocateProtocol<PcdProtocol>();
  if (!pcd) return EFI_NOT_FOUND;
  const ProcessorIdentity identity = TxrDetectProcessor();
  const uint32_t flag = identity.flag;
  setup.processorFlag = flag;

  for (const VisibilityEntry& entry : kTxrVisibilityTable) {
    // The offset counts from the start of the record, not from `visibility`.
    reinterpret_cast<uint8_t*>(&setup)[entry.offset] = entry.enabled && (entry.mask & flag) != 0;
  }
  setup.vddioCurrent = pcd->Get16(tokens.vddioCurrent);
  setup.vttCurrent = pcd->Get16(tokens.vttCurrent);
  setup.platformValue = pcd->Get16(tokens.platformValue);

  // With unknown capabilities the table's choice stands.
  if (identity.capabilities != kCapabilitiesUnknown) {
    if ((identity.capabilities & kCapabilitySgoOrGraphicsCores) == 0) setup.visibility[kVisibleSgoForm] = 0;
    if ((identity.capabilities & kCapabilityGraphicsOverclocking) == 0) setup.visibility[kVisibleGfxForm] = 0;
  }
  if (flag & kGroupEcoMode) EcoModesUpdate(setup, *pcd, tokens);

  bool smt = false;
  if (flag & kGroupChiplets) {
    smt = ChipletTopologyUpdate(setup, flag);
  } else if (flag & kGroupWithGraphics) {
    smt = GraphicsTopologyUpdate(setup);
  }
  // Also reached when neither group matches or the topology service is absent or fails, so the
  // question is then hidden.
  if (!smt) setup.visibility[kVisibleSmtControl] = 0;
  setup.separateVddg = (flag & kGroupSeparateVddg) != 0;
  return EFI_SUCCESS;
}

void TxrCapabilitiesCopy(const TxrSetup& from, TxrSetup& to) {
  to.processorFlag = from.processorFlag;
  to.vddioCurrent = from.vddioCurrent;
  to.vttCurrent = from.vttCurrent;
  to.platformValue = from.platformValue;
  std::copy(std::begin(from.visibility), std::end(from.visibility), std::begin(to.visibility));
  to.eco45Available = from.eco45Available;
  to.eco65Available = from.eco65Available;
  // Keeps the chosen mode of `to` and takes just the availability bits from `from`. A new computed
  // field needs its own line in this function.
  to.ecoWord = (to.ecoWord & ~kEcoAvailabilityMask) | (from.ecoWord & kEcoAvailabilityMask);
  to.twoCcds = from.twoCcds;
  to.eightCoresPerCcd = from.eightCoresPerCcd;
  to.sixCoresPerCcd = from.sixCoresPerCcd;
  to.fourCoresPerCcd = from.fourCoresPerCcd;
  to.twoGraphicsCores = from.twoGraphicsCores;
  to.ln2Visible = from.ln2Visible;
  to.separateVddg = from.separateVddg;
}

Result<TxrSetup> TxrFreshSetup(const PcdTokens& tokens) {
  TxrSetup setup{};
  // Defaults come first, because the Eco word computed next includes the chosen mode.
  TxrSetupDefaults(setup);
  TRY(TxrUpdateCapabilities(setup, tokens));
  return setup;
}

}  // namespace ocform
