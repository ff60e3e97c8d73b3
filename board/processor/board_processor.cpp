#include "board/processor/board_processor.h"

#include "uefi/debug.h"
#include "uefi/format.h"

namespace board {
namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr int kPackageTypeShift = 28;
constexpr uint32_t kPackageTypeClear = 0x0FFF'FFFF;
constexpr uint32_t kMsrProcessorFeatures = 0xC001'0292;
constexpr int kTdpShift = 16;

// The PCD database's members take no instance, so the board that answers them is found here.
BoardProcessor* gPcdBoard = nullptr;

}  // namespace

const PcdValue kBoardPcdValues[] = {
    // Current VDDIO and VTT in mV, and a platform value that nothing shows: first build, then second.
    {562, 1200},
    {577, 600},
    {869, 0},
    {472, 1200},
    {492, 600},
    {692, 0},
    // The board's PPT (W), TDC (A) and EDC (A) limits, large enough for both Eco modes.
    {565, 142},
    {486, 95},
    {487, 140},
    {406, 142},
    {407, 95},
    {408, 140},
    // No VDDG voltages of the board's own.
    {594, 0},
    {595, 0},
    {509, 0},
    {510, 0},
};
const size_t kBoardPcdValueCount = std::size(kBoardPcdValues);

Result<std::unique_ptr<BoardProcessor>> BoardProcessor::Start(HardwareAnswers& hardware,
                                                              const ProcessorProfile& profile) {
  auto board = std::make_unique<BoardProcessor>(profile);
  BoardProcessor& self = *board;
  self.mgmt_ = {{.reserved = {}, .Request = Request, .RegisterRead = RegisterRead}, &self};
  self.ccd_ = {{.reserved = {}, .Topology = CcdTopology}, &self};
  self.core_ = {{.reserved = nullptr, .Topology = CoreTopology}, &self};
  self.config_.owner = &self;
  TxrConfigServiceProtocol& config = self.config_.protocol;
  config.Commit = Commit;
  config.SetParameter = SetParameter;
  config.Begin = Begin;
  config.End = End;
  config.SetSwitch = SetSwitch;
  config.Set8 = Set8;
  config.Set16 = Set16;
  config.SelectGroup = SelectGroup;
  self.installed_.push_back(TRY(InstalledProtocol::Install(self.mgmt_.protocol)));
  self.installed_.push_back(TRY(InstalledProtocol::Install(self.ccd_.protocol)));
  self.installed_.push_back(TRY(InstalledProtocol::Install(self.core_.protocol)));
  self.installed_.push_back(TRY(InstalledProtocol::Install(self.config_.protocol)));
  TRY(self.PcdInstall());
  hardware.Add(self);
  self.hardware_ = &hardware;
  return board;
}

BoardProcessor::~BoardProcessor() {
  if (hardware_) hardware_->Remove(*this);
  if (pcdReplaced_) {
    gBoot->ReinstallProtocolInterface(pcdHandle_, &PcdProtocol::kGuid, &pcd_, firmwareTable_);
  } else if (pcdHandle_) {
    gBoot->UninstallProtocolInterface(pcdHandle_, &PcdProtocol::kGuid, &pcd_);
  }
  if (gPcdBoard == this) gPcdBoard = nullptr;
}

// The firmware's database lacks the processor's tokens: the board takes its place under the same GUID, answers those
// tokens and hands every other call to it.
Status BoardProcessor::PcdInstall() {
  gPcdBoard = this;
  void* firmware = nullptr;
  std::vector<Handle> handles = HandlesWith(PcdProtocol::kGuid);
  if (!handles.empty() && Succeeded(gBoot->HandleProtocol(handles.front(), &PcdProtocol::kGuid, &firmware))) {
    firmwareTable_ = static_cast<PcdProtocol*>(firmware);
    firmwarePcd_ = *firmwareTable_;
    pcd_ = firmwarePcd_;
    pcd_.Get16 = PcdGet16;
    pcd_.Get32 = PcdGet32;
    pcdHandle_ = handles.front();
    TRY(gBoot->ReinstallProtocolInterface(pcdHandle_, &PcdProtocol::kGuid, firmware, &pcd_));
    pcdReplaced_ = true;
    return EFI_SUCCESS;
  }
  pcd_.Get16 = PcdGet16;
  pcd_.Get32 = PcdGet32;
  return gBoot->InstallProtocolInterface(&pcdHandle_, &PcdProtocol::kGuid, InterfaceType::Native, &pcd_);
}

uint16_t EFIAPI BoardProcessor::PcdGet16(size_t token) {
  for (const PcdValue& value : kBoardPcdValues) {
    if (value.token == token) return static_cast<uint16_t>(value.value);
  }
  if (gPcdBoard && gPcdBoard->firmwarePcd_.Get16) return gPcdBoard->firmwarePcd_.Get16(token);
  return 0;
}

uint32_t EFIAPI BoardProcessor::PcdGet32(size_t token) {
  for (const PcdValue& value : kBoardPcdValues) {
    if (value.token == token) return value.value;
  }
  if (gPcdBoard && gPcdBoard->firmwarePcd_.Get32) return gPcdBoard->firmwarePcd_.Get32(token);
  return 0;
}

std::optional<CpuidResult> BoardProcessor::Cpuid(uint32_t leaf, uint32_t subleaf) {
  if (leaf != kExtendedSignatureLeaf) return std::nullopt;
  CpuidResult result = DefaultMachine().Cpuid(leaf, subleaf);
  result.ebx = (result.ebx & kPackageTypeClear) | profile_.packageType << kPackageTypeShift;
  return result;
}

std::optional<uint64_t> BoardProcessor::MsrRead(uint32_t msr) {
  if (msr != kMsrProcessorFeatures) return std::nullopt;
  return profile_.featureRegister;
}

void BoardProcessor::Log(std::string call) {
  DebugPrint("ZebConfig: %a", call.c_str());
  calls_.push_back(std::move(call));
}

Status EFIAPI BoardProcessor::Request(TxrMgmtServiceProtocol* self, uint32_t, uint32_t request, uint32_t*,
                                      uint32_t* answer) {
  if (!answer) return EFI_INVALID_PARAMETER;
  const ProcessorProfile& profile = Of(self).profile_;
  switch (request) {
    case kMgmtRequestCapabilitiesModel1:
    case kMgmtRequestCapabilities: *answer = profile.capabilities; return EFI_SUCCESS;
    case kMgmtRequestThermalDesignPower: *answer = profile.thermalDesignPower << kTdpShift; return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

Status EFIAPI BoardProcessor::RegisterRead(TxrMgmtServiceProtocol* self, uint32_t, uint32_t address, uint32_t* value) {
  if (!value) return EFI_INVALID_PARAMETER;
  if (address != kMgmtRegisterFuse) return EFI_UNSUPPORTED;
  *value = Of(self).profile_.fuseRegister;
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::CcdTopology(TxrCcdInfoProtocol* self, uint32_t* ccdMask, uint32_t* disabled,
                                          uint8_t* smt) {
  if (!ccdMask || !disabled || !smt) return EFI_INVALID_PARAMETER;
  const ProcessorProfile& profile = Of(self).profile_;
  *ccdMask = profile.ccdMask;
  *disabled = profile.ccdCoreDisableMask;
  *smt = profile.smt;
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::CoreTopology(TxrCoreInfoProtocol* self, uint32_t* mask, uint32_t* disabled,
                                           uint8_t* smt) {
  if (!mask || !disabled || !smt) return EFI_INVALID_PARAMETER;
  const ProcessorProfile& profile = Of(self).profile_;
  *mask = 1;
  *disabled = profile.graphicsCoreDisableMask;
  *smt = profile.smt;
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::Commit(TxrConfigServiceProtocol* self) {
  Of(self).Log("commit");
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::SetParameter(TxrConfigServiceProtocol* self, uint32_t parameter, uint32_t* size,
                                           uint64_t* value) {
  if (!size || !value) return EFI_INVALID_PARAMETER;
  Of(self).Log(StrFormat("parameter %u size %u value %lx", parameter, *size, *value));
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::Begin(TxrConfigServiceProtocol* self) {
  Of(self).Log("begin");
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::End(TxrConfigServiceProtocol* self) {
  Of(self).Log("end");
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::SetSwitch(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint8_t value) {
  Of(self).Log(StrFormat("switch %u %08x %x", group, token, value));
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::Set8(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint8_t value) {
  Of(self).Log(StrFormat("set8 %u %08x %x", group, token, value));
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::Set16(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint16_t value) {
  Of(self).Log(StrFormat("set16 %u %08x %x", group, token, value));
  return EFI_SUCCESS;
}

Status EFIAPI BoardProcessor::SelectGroup(TxrConfigServiceProtocol* self, uint32_t group) {
  Of(self).Log(StrFormat("group %u", group));
  return EFI_SUCCESS;
}

}  // namespace board
