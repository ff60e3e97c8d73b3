// TXR_SETUP: the overclocking driver's variable and the buffer store of its form set. Any operating system can write
// it, so every field may hold any value; the layout is fixed to the byte because the form set's questions, older
// drivers and the variable store all name its offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "uefi/guid.h"
#include "uefi/variable.h"

namespace ocform {

inline constexpr Guid kTxrSetupGuid = "5ED15DC0-EDEF-4161-9151-6014C4CC630C"_guid;
inline constexpr char16_t kTxrSetupName[] = u"TXR_SETUP";
inline constexpr char kTxrSetupFormName[] = "TXR_SETUP";
inline constexpr Variable kTxrSetupVariable{kTxrSetupName, kTxrSetupGuid};
inline constexpr uint32_t kTxrSetupAttributes = kVariableNvBootRuntime;

inline constexpr size_t kTxrSetupSize = 433;
// The layout length of this driver; a stored variable with a smaller one is extended at start.
inline constexpr uint32_t kTxrLayoutLength = 370;
inline constexpr size_t kVisibilityEntries = 110;
// The entries 0 to 108 have their byte in one run; the last one, added later, lies elsewhere.
inline constexpr size_t kVisibilityRunEntries = 109;

// The value that leaves the processor's own setting in force, by kind of field.
inline constexpr uint8_t kAuto = 255;
inline constexpr uint8_t kAutoOneOf = 15;

enum class EcoMode : uint8_t { Disabled = 0, Watts45 = 1, Watts65 = 2 };

struct [[gnu::packed]] TxrSetup {
  uint8_t reserved0[32];
  uint32_t processorFlag;
  uint8_t reserved36[2];
  uint32_t cpuFrequency;
  uint32_t cpuVoltage;  // mV
  uint8_t downcoreControl;
  uint8_t ccdControlKvt;
  uint8_t ccdControlHx;
  uint8_t ccdControlBlr;
  uint8_t coreControl;
  uint8_t reserved51;
  uint8_t smtControl;
  uint8_t reserved53[23];

  uint8_t memOverclock;
  uint8_t memClockSpeed;
  uint8_t tcl;
  uint8_t trcdrd;
  uint8_t trcdwr;
  uint8_t trp;
  uint8_t tras;
  uint8_t trcControl;
  uint8_t trc;
  uint8_t trrdS;
  uint8_t trrdL;
  uint8_t tfawControl;
  uint8_t tfaw;
  uint8_t twtrS;
  uint8_t twtrL;
  uint8_t twrControl;
  uint8_t twr;
  uint8_t trcpageControl;
  uint16_t trcpage;
  uint8_t trdrdScLControl;
  uint8_t trdrdScL;
  uint8_t twrwrScLControl;
  uint8_t twrwrScL;
  uint8_t trfcControl;
  uint16_t trfc;
  uint8_t trfc2Control;
  uint16_t trfc2;
  uint8_t trfc4Control;
  uint16_t trfc4;
  uint8_t reserved109;
  uint8_t procOdt;
  uint8_t tcwl;
  uint8_t trtp;
  uint8_t tcke;
  uint8_t trdrdSc;
  uint8_t trdrdSd;
  uint8_t trdrdDd;
  uint8_t twrwrSc;
  uint8_t twrwrSd;
  uint8_t twrwrDd;
  uint8_t trdwr;
  uint8_t twrrd;
  uint8_t cmd2T;
  uint8_t gearDownMode;
  uint8_t reserved124;
  uint8_t powerDownEnable;
  uint8_t cadBusTimingControl;
  uint8_t addrCmdSetup;
  uint8_t csOdtSetup;
  uint8_t ckeSetup;
  uint8_t cadBusDriveStrengthControl;
  uint8_t clkDrvStren;
  uint8_t addrCmdDrvStren;
  uint8_t csOdtDrvStren;
  uint8_t ckeDrvStren;
  uint8_t dataBusControl;
  uint8_t rttNom;
  uint8_t rttWr;
  uint8_t rttPark;
  uint8_t meshlaneClock;
  uint8_t reserved140;
  uint8_t fabricSetting;  // No question shows it; only the second build passes it on.
  uint8_t socOcMode;
  uint8_t reserved143[3];

  uint8_t surgelineOverdrive;
  uint8_t sgoLimits;
  uint32_t pptLimit;  // W
  uint32_t tdcLimit;  // A
  uint32_t socTdcLimit;
  uint32_t edcLimit;
  uint32_t socEdcLimit;
  uint8_t sgoScalarControl;
  uint32_t sgoScalar;
  uint32_t cpuBoostOverride;  // MHz
  uint32_t gpuBoostOverride;
  uint32_t thermalThrottleLimit;
  uint8_t thermalThrottleControl;
  uint8_t cpuBoostSwitch;
  uint8_t gpuBoostSwitch;

  uint8_t vddpControl;
  uint32_t vddp;  // mV
  uint8_t vddgControl;
  uint32_t vddgCcd;
  uint8_t vddioControl;
  uint32_t vddioSteps;
  uint32_t vddioCurrent;
  uint8_t reserved207[5];
  uint32_t platformValue;
  uint8_t vttControl;
  uint32_t vttFactor;
  uint32_t vttCurrent;

  uint8_t visibility[kVisibilityRunEntries];
  uint8_t eco45Available;
  uint8_t eco65Available;
  uint32_t gfxFrequency;
  uint32_t gfxVoltage;
  uint32_t socVoltage;  // mV, 0 for not set
  uint8_t ecoMode;
  // Bits 0-23 the mode that the board allows, bits 24-31 the mode chosen.
  uint32_t ecoWord;
  uint8_t reserved353;
  uint8_t twoCcds;
  uint8_t eightCoresPerCcd;
  uint8_t sixCoresPerCcd;
  uint8_t fourCoresPerCcd;
  uint8_t twoGraphicsCores;
  uint8_t ln2Visible;
  uint8_t ln2Mode;
  uint32_t layoutLength;
  uint32_t vddgIod;
  uint8_t separateVddg;
  uint8_t reserved370[63];
};

static_assert(sizeof(TxrSetup) == kTxrSetupSize);
static_assert(offsetof(TxrSetup, processorFlag) == 32);
static_assert(offsetof(TxrSetup, cpuFrequency) == 38);
static_assert(offsetof(TxrSetup, downcoreControl) == 46);
static_assert(offsetof(TxrSetup, smtControl) == 52);
static_assert(offsetof(TxrSetup, memOverclock) == 76);
static_assert(offsetof(TxrSetup, trc) == 84);
static_assert(offsetof(TxrSetup, trcpage) == 94);
static_assert(offsetof(TxrSetup, trfc) == 101);
static_assert(offsetof(TxrSetup, trfc2) == 104);
static_assert(offsetof(TxrSetup, trfc4) == 107);
static_assert(offsetof(TxrSetup, procOdt) == 110);
static_assert(offsetof(TxrSetup, twrrd) == 121);
static_assert(offsetof(TxrSetup, cmd2T) == 122);
static_assert(offsetof(TxrSetup, powerDownEnable) == 125);
static_assert(offsetof(TxrSetup, ckeDrvStren) == 134);
static_assert(offsetof(TxrSetup, rttPark) == 138);
static_assert(offsetof(TxrSetup, meshlaneClock) == 139);
static_assert(offsetof(TxrSetup, fabricSetting) == 141);
static_assert(offsetof(TxrSetup, socOcMode) == 142);
static_assert(offsetof(TxrSetup, surgelineOverdrive) == 146);
static_assert(offsetof(TxrSetup, pptLimit) == 148);
static_assert(offsetof(TxrSetup, tdcLimit) == 152);
static_assert(offsetof(TxrSetup, socTdcLimit) == 156);
static_assert(offsetof(TxrSetup, edcLimit) == 160);
static_assert(offsetof(TxrSetup, socEdcLimit) == 164);
static_assert(offsetof(TxrSetup, sgoScalar) == 169);
static_assert(offsetof(TxrSetup, thermalThrottleLimit) == 181);
static_assert(offsetof(TxrSetup, gpuBoostSwitch) == 187);
static_assert(offsetof(TxrSetup, vddp) == 189);
static_assert(offsetof(TxrSetup, vddgControl) == 193);
static_assert(offsetof(TxrSetup, vddgCcd) == 194);
static_assert(offsetof(TxrSetup, vddioControl) == 198);
static_assert(offsetof(TxrSetup, vddioCurrent) == 203);
static_assert(offsetof(TxrSetup, platformValue) == 212);
static_assert(offsetof(TxrSetup, vttControl) == 216);
static_assert(offsetof(TxrSetup, vttCurrent) == 221);
static_assert(offsetof(TxrSetup, visibility) == 225);
static_assert(offsetof(TxrSetup, eco45Available) == 334);
static_assert(offsetof(TxrSetup, gfxFrequency) == 336);
static_assert(offsetof(TxrSetup, socVoltage) == 344);
static_assert(offsetof(TxrSetup, ecoMode) == 348);
static_assert(offsetof(TxrSetup, ecoWord) == 349);
static_assert(offsetof(TxrSetup, twoCcds) == 354);
static_assert(offsetof(TxrSetup, twoGraphicsCores) == 358);
static_assert(offsetof(TxrSetup, ln2Visible) == 359);
static_assert(offsetof(TxrSetup, ln2Mode) == 360);
static_assert(offsetof(TxrSetup, layoutLength) == 361);
static_assert(offsetof(TxrSetup, vddgIod) == 365);
static_assert(offsetof(TxrSetup, separateVddg) == 369);
static_assert(offsetof(TxrSetup, reserved370) == kTxrLayoutLength);

// The bits of the Eco word.
inline constexpr uint32_t kEcoAvailabilityMask = 0x00FF'FFFF;
inline constexpr int kEcoChosenShift = 24;

// The visibility table: one byte of TXR_SETUP for each form and question that only some processors have.
struct VisibilityEntry {
  const char* name;
  bool enabled;
  uint16_t offset;
  uint32_t mask;  // Processor-flag bits
};
extern const VisibilityEntry kTxrVisibilityTable[kVisibilityEntries];

// Entries that the capability bits and the topology override after the table has been applied.
enum VisibilityIndex : size_t {
  kVisibleCpuOverclocking = 0,
  kVisibleSgoForm = 2,
  kVisibleCcdControlBlr = 21,
  kVisibleSmtControl = 24,
  kVisibleGfxForm = 104,
  kVisibleEcoMode = 108,
};

// The bytes of a TXR_SETUP buffer as a record, and back.
TxrSetup TxrSetupFrom(Bytes bytes);

// The defaults of every field that has a fixed one, the layout length included. Other fields are left as they are.
void TxrSetupDefaults(TxrSetup& setup);

// Reads the variable; a shorter one leaves the rest zero, a longer one gives its first bytes. EFI_NOT_FOUND when none
// is stored.
Result<TxrSetup> TxrSetupRead();

// Stores the record. A stored variable larger than the record keeps its tail; any other is replaced by the record.
Status TxrSetupWrite(const TxrSetup& setup);

}  // namespace ocform
