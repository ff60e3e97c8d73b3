#include "ocform/txr_setup.h"

#include <cstring>

#include "ocform/processor.h"
#include "uefi/pool.h"

namespace ocform {
namespace {

constexpr uint16_t kVisibilityBase = offsetof(TxrSetup, visibility);
constexpr uint32_t kAllProcessors = 0xFFFF'FFFF;
// A processor bit of a kind that this driver recognises nowhere, so what it guards stays hidden.
constexpr uint32_t kUnlistedProcessor = 0x0002'0000;
constexpr uint32_t kGroupCoreControl = kProcessorModel7x | kProcessorModel3x | kProcessorModel18Other;

}  // namespace

const VisibilityEntry kTxrVisibilityTable[kVisibilityEntries] = {
    {"PcdVfrForm_TXR_CPU_OVERCLOCKING", false, kVisibilityBase + 0, kAllProcessors},
    {"PcdVfrForm_TXR_DDR_DF", true, kVisibilityBase + 1, kAllProcessors},
    {"PcdVfrForm_TXR_SGO", true, kVisibilityBase + 2, kAllProcessors},
    {"PcdVfrForm_TXR_SOC_VOL", true, kVisibilityBase + 3, kAllProcessors},
    {"PcdVfrForm_TXR_SOC_OC", true, kVisibilityBase + 4, kAllProcessors},
    {"PcdVfrForm_TXR_VDDP", true, kVisibilityBase + 5, kAllProcessors},
    {"PcdVfrForm_TXR_VDDG", true, kVisibilityBase + 6, kGroupChiplets},
    {"PcdVfrForm_TXR_VDDIO", true, kVisibilityBase + 7, kAllProcessors},
    {"PcdVfrForm_TXR_VTT", true, kVisibilityBase + 8, kAllProcessors},
    {"PcdVfrForm_TXR_VPP", false, kVisibilityBase + 9, kAllProcessors},
    {"PcdVfrForm_TXR_SETUP_DOWNCORE", true, kVisibilityBase + 10, kAllProcessors},
    {"PcdVfrForm_TXR_DDR", true, kVisibilityBase + 11, kAllProcessors},
    {"PcdVfrForm_TXR_DF", true, kVisibilityBase + 12, kAllProcessors},
    {"PcdVfrForm_TXR_DRAM_TIMING_CONFIGURATION", true, kVisibilityBase + 13, kAllProcessors},
    {"PcdVfrForm_TXR_DRAM_CONTROLLER_CONFIGURATION", true, kVisibilityBase + 14, kAllProcessors},
    {"PcdVfrForm_TXR_CAD_BUS_CONFIGURATION", true, kVisibilityBase + 15, kAllProcessors},
    {"PcdVfrForm_TXR_DATA_BUS_CONFIGURATION", true, kVisibilityBase + 16, kAllProcessors},
    {"PcdVfrForm_TXR_DRAM_POWER_OPTIONS", true, kVisibilityBase + 17, kAllProcessors},
    {"PcdVfrOneof_TxrCpuGenDowncoreCtrl", true, kVisibilityBase + 18, kGroupWithGraphics},
    {"PcdVfrOneof_TxrCpuCcdCtrlKvt", true, kVisibilityBase + 19, kUnlistedProcessor},
    {"PcdVfrOneof_TxrCpuCcdCtrlHx", true, kVisibilityBase + 20, kProcessorModel3x},
    {"PcdVfrOneof_TxrCpuCcdCtrlBlr", true, kVisibilityBase + 21, kProcessorModel7x},
    {"PcdVfrOneof_TxrCpuCoreCtrl", true, kVisibilityBase + 22, kGroupCoreControl},
    {"PcdVfrOneof_TxrCpuCoreCtrl2Group", true, kVisibilityBase + 23, kGroupCoreControl},
    {"PcdVfrOneof_TxrCpuSmtCtrl", true, kVisibilityBase + 24, kAllProcessors},
    {"PcdVfrOneof_TxrMeshFrequency", true, kVisibilityBase + 25, kGroupChiplets},
    {"PcdVfrOneof_TxrMemOverclockDdr4", true, kVisibilityBase + 26, kAllProcessors},
    {"PcdVfrOneof_TxrMemSpeedDdr4", true, kVisibilityBase + 27, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTclDdr4", true, kVisibilityBase + 28, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrcdrdDdr4", true, kVisibilityBase + 29, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrcdwrDdr4", true, kVisibilityBase + 30, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrpDdr4", true, kVisibilityBase + 31, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrasDdr4", true, kVisibilityBase + 32, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrcCtrlDdr4", true, kVisibilityBase + 33, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrrdSDdr4", true, kVisibilityBase + 34, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrrdLDdr4", true, kVisibilityBase + 35, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTfawCtrlDdr4", true, kVisibilityBase + 36, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwtrSDdr4", true, kVisibilityBase + 37, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwtrLDdr4", true, kVisibilityBase + 38, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrCtrlDdr4", true, kVisibilityBase + 39, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrcpageCtrlDdr4", true, kVisibilityBase + 40, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrdrdScLCtrlDdr4", true, kVisibilityBase + 41, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrwrScLCtrlDdr4", true, kVisibilityBase + 42, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrfcCtrlDdr4", true, kVisibilityBase + 43, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrfc2CtrlDdr4", true, kVisibilityBase + 44, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrfc4CtrlDdr4", true, kVisibilityBase + 45, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTcwlDdr4", true, kVisibilityBase + 46, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrtpDdr4", true, kVisibilityBase + 47, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTckeDdr4", true, kVisibilityBase + 48, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrdwrDdr4", true, kVisibilityBase + 49, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrrdDdr4", true, kVisibilityBase + 50, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrwrScDdr4", true, kVisibilityBase + 51, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrwrSdDdr4", true, kVisibilityBase + 52, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrwrDdDdr4", true, kVisibilityBase + 53, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrdrdScDdr4", true, kVisibilityBase + 54, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrdrdSdDdr4", true, kVisibilityBase + 55, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrdrdDdDdr4", true, kVisibilityBase + 56, kAllProcessors},
    {"PcdVfrOneof_TxrMemCtrllerProcOdtDdr4", true, kVisibilityBase + 57, kAllProcessors},
    {"PcdVfrOneof_TxrMemCtrller2TModeDdr4", true, kVisibilityBase + 58, kAllProcessors},
    {"PcdVfrOneof_TxrMemGearDownModeDdr4", true, kVisibilityBase + 59, kAllProcessors},
    {"PcdVfrOneof_TxrMemCtrllerPwrDnEnDdr4", true, kVisibilityBase + 60, kAllProcessors},
    {"PcdVfrOneof_TxrMemCadBusTimingCtlDdr4", true, kVisibilityBase + 61, kAllProcessors},
    {"PcdVfrOneof_TxrMemCadBusDrvStrenCtlDdr4", true, kVisibilityBase + 62, kAllProcessors},
    {"PcdVfrOneof_TxrMemCadBusClkDrvStrenDdr4", true, kVisibilityBase + 63, kAllProcessors},
    {"PcdVfrOneof_TxrMemCadBusAddrCmdDrvStrenDdr4", true, kVisibilityBase + 64, kAllProcessors},
    {"PcdVfrOneof_TxrMemCadBusCsOdtDrvStrenDdr4", true, kVisibilityBase + 65, kAllProcessors},
    {"PcdVfrOneof_TxrMemCadBusCkeDrvStrenDdr4", true, kVisibilityBase + 66, kAllProcessors},
    {"PcdVfrOneof_TxrMemDataBusConfigCtlDdr4", true, kVisibilityBase + 67, kAllProcessors},
    {"PcdVfrOneof_TxrMemCtrllerRttNomDdr4", true, kVisibilityBase + 68, kAllProcessors},
    {"PcdVfrOneof_TxrMemCtrllerRttWrDdr4", true, kVisibilityBase + 69, kAllProcessors},
    {"PcdVfrOneof_TxrMemCtrllerRttParkDdr4", true, kVisibilityBase + 70, kAllProcessors},
    {"PcdVfrOneof_TxrPwrSGOCtl", true, kVisibilityBase + 71, kAllProcessors},
    {"PcdVfrOneof_TxrPwrSGOAdvancedCtl", true, kVisibilityBase + 72, kAllProcessors},
    {"PcdVfrOneof_TxrPwrSGOScalarCtl", true, kVisibilityBase + 73, kAllProcessors},
    {"PcdVfrOneof_TxrPwrSGOScalar", true, kVisibilityBase + 74, kAllProcessors},
    {"PcdVfrOneof_TxrPwrThermCtl", true, kVisibilityBase + 75, kAllProcessors},
    {"PcdVfrOneof_TxrSysMeshOcFlag", true, kVisibilityBase + 76, kAllProcessors},
    {"PcdVfrOneof_TxrCpuPst0Freq", true, kVisibilityBase + 77, kAllProcessors},
    {"PcdVfrOneof_TxrCpuPst0Vid", true, kVisibilityBase + 78, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrcDdr4", true, kVisibilityBase + 79, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTfawDdr4", true, kVisibilityBase + 80, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrDdr4", true, kVisibilityBase + 81, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrcpageDdr4", true, kVisibilityBase + 82, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrdrdScLDdr4", true, kVisibilityBase + 83, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTwrwrScLDdr4", true, kVisibilityBase + 84, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrfcDdr4", true, kVisibilityBase + 85, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrfc2Ddr4", true, kVisibilityBase + 86, kAllProcessors},
    {"PcdVfrOneof_TxrMemTimingTrfc4Ddr4", true, kVisibilityBase + 87, kAllProcessors},
    {"PcdVfrOneof_TxrMemAddrCmdSetupDdr4", true, kVisibilityBase + 88, kAllProcessors},
    {"PcdVfrOneof_TxrMemCsOdtSetupDdr4", true, kVisibilityBase + 89, kAllProcessors},
    {"PcdVfrOneof_TxrMemCkeSetupDdr4", true, kVisibilityBase + 90, kAllProcessors},
    {"PcdVfrOneof_TxrPwrSocketPPTLimit", true, kVisibilityBase + 91, kAllProcessors},
    {"PcdVfrOneof_TxrPwrTDCVDDLimit", true, kVisibilityBase + 92, kAllProcessors},
    {"PcdVfrOneof_TxrPwrEDCVDDLimit", true, kVisibilityBase + 93, kAllProcessors},
    {"PcdVfrOneof_TxrPwrTDCSOCLimit", true, kVisibilityBase + 94, kGroupWithGraphics},
    {"PcdVfrOneof_TxrPwrEDCSOCLimit", true, kVisibilityBase + 95, kGroupWithGraphics},
    {"PcdVfrOneof_TxrFMaxFreq", true, kVisibilityBase + 96, kAllProcessors},
    {"PcdVfrOneof_TxrGfxFMaxFreq", true, kVisibilityBase + 97, kGroupWithGraphics},
    {"PcdVfrOneof_TxrPwrTherm", true, kVisibilityBase + 98, kAllProcessors},
    {"PcdVfrOneof_TxrSysSocOverclockVid", true, kVisibilityBase + 99, kAllProcessors},
    {"PcdVfrText_TXR_DF_QD_WL", true, kVisibilityBase + 100, kGroupWithGraphics},
    {"PcdVfrForm_TXR_ONBOARD_VOLTAGE_CONTROL", false, kVisibilityBase + 101, kAllProcessors},
    {"PcdVfrOneof_TxrCpuBoostClock", false, kVisibilityBase + 102, kAllProcessors},
    {"PcdVfrOneof_TxrGpuBoostClock", false, kVisibilityBase + 103, kGroupWithGraphics},
    {"PcdVfrForm_TXR_GFX_OVERCLOCKING", true, kVisibilityBase + 104, kGroupWithGraphics},
    {"PcdVfrOneof_TxrGfxOverclockingFreq", true, kVisibilityBase + 105, kGroupWithGraphics},
    {"PcdVfrOneof_TxrGfxOverclockingVoltage", true, kVisibilityBase + 106, kGroupWithGraphics},
    {"PcdVfrOneof_TxrSocOverclockingVoltage", true, kVisibilityBase + 107, kAllProcessors},
    {"PcdVfrOneof_TxrEcoMode", true, kVisibilityBase + 108, kGroupEcoMode},
    {"PcdVfrOneof_TxrLN2ModeCtrl", true, offsetof(TxrSetup, ln2Visible), kGroupEcoMode},
};

TxrSetup TxrSetupFrom(Bytes bytes) {
  TxrSetup setup{};
  BytesCopy(MutableBytesOf(setup), bytes);
  return setup;
}

void TxrSetupDefaults(TxrSetup& s) {
  s.cpuFrequency = 0;
  s.cpuVoltage = 0;
  s.downcoreControl = s.ccdControlKvt = s.ccdControlHx = s.ccdControlBlr = s.coreControl = 0;
  s.smtControl = 1;
  s.memOverclock = s.memClockSpeed = kAuto;
  s.tcl = s.trcdrd = s.trcdwr = s.trp = s.tras = kAuto;
  s.trcControl = 0;
  s.trc = 57;
  s.trrdS = s.trrdL = kAuto;
  s.tfawControl = 0;
  s.tfaw = 26;
  s.twtrS = s.twtrL = kAuto;
  s.twrControl = 0;
  s.twr = 18;
  s.trcpageControl = 0;
  s.trcpage = 0;
  s.trdrdScLControl = 0;
  s.trdrdScL = 3;
  s.twrwrScLControl = 0;
  s.twrwrScL = 3;
  s.trfcControl = 0;
  s.trfc = 312;
  s.trfc2Control = 0;
  s.trfc2 = 192;
  s.trfc4Control = 0;
  s.trfc4 = 132;
  s.procOdt = kAuto;
  for (uint8_t* timing : {&s.tcwl, &s.trtp, &s.tcke, &s.trdrdSc, &s.trdrdSd, &s.trdrdDd, &s.twrwrSc, &s.twrwrSd,
                          &s.twrwrDd, &s.trdwr, &s.twrrd}) {
    *timing = kAuto;
  }
  s.cmd2T = s.gearDownMode = s.powerDownEnable = kAuto;
  s.cadBusTimingControl = kAuto;
  s.addrCmdSetup = s.csOdtSetup = s.ckeSetup = 0;
  s.cadBusDriveStrengthControl = kAuto;
  s.clkDrvStren = s.addrCmdDrvStren = s.csOdtDrvStren = s.ckeDrvStren = kAuto;
  s.dataBusControl = kAuto;
  s.rttNom = s.rttWr = s.rttPark = kAuto;
  s.meshlaneClock = kAuto;
  s.fabricSetting = kAuto;
  s.socOcMode = 0;
  s.surgelineOverdrive = s.sgoLimits = kAutoOneOf;
  s.pptLimit = s.tdcLimit = s.socTdcLimit = s.edcLimit = s.socEdcLimit = 0;
  s.sgoScalarControl = kAutoOneOf;
  s.sgoScalar = 100;
  s.cpuBoostOverride = s.gpuBoostOverride = s.thermalThrottleLimit = 0;
  s.thermalThrottleControl = s.cpuBoostSwitch = s.gpuBoostSwitch = 0;
  s.vddpControl = 0;
  s.vddp = 700;
  s.vddgControl = 0;
  s.vddgCcd = 700;
  s.vddioControl = 0;
  s.vddioSteps = 0;
  s.vddioCurrent = 0;
  s.platformValue = 0;
  s.vttControl = 0;
  s.vttFactor = 0;
  s.vttCurrent = 0;
  s.gfxFrequency = s.gfxVoltage = s.socVoltage = 0;
  s.ecoMode = static_cast<uint8_t>(EcoMode::Disabled);
  s.ln2Mode = kAutoOneOf;
  s.layoutLength = kTxrLayoutLength;
  s.vddgIod = 700;
}

Result<TxrSetup> TxrSetupRead() {
  const PoolBuffer stored = TRY(kTxrSetupVariable.Read());
  return TxrSetupFrom(stored);
}

Status TxrSetupWrite(const TxrSetup& setup) {
  auto stored = kTxrSetupVariable.Read();
  if (!stored && stored.status() != EFI_NOT_FOUND) {
    // What is stored cannot be seen, and rewriting it could cut off a longer layout.
    return stored.status();
  }
  if (stored && stored->size() > kTxrSetupSize) {
    // A later layout that is longer than ours keeps what lies past it.
    BytesCopy(*stored, BytesOf(setup));
    return kTxrSetupVariable.Write(kTxrSetupAttributes, *stored);
  }
  return kTxrSetupVariable.WriteAs(kTxrSetupAttributes, setup);
}

}  // namespace ocform
