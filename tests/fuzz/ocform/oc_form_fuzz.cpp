// TXR_SETUP as any operating system may have written it, and configuration strings as any driver may send them:
// the driver starts, hands out, stores and applies without reading outside its buffers, and never passes a voltage
// outside its range to the processor.
#include <cstdlib>
#include <cstring>

#include "board/processor/board_processor.h"
#include "builds/oc_form.h"
#include "ocform/apply.h"
#include "ocform/form_set.h"
#include "ocform/oc_form_driver.h"
#include "ocform/txr_setup.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_firmware.h"
#include "uefi/host/fake_machine.h"

namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr uint32_t kModel71 = 0x0087'0F10;
// The highest SoC voltage identifier, for 0 mV; and the lowest board voltage.
constexpr unsigned kTopVoltageId = 248;
constexpr unsigned kBoardVoltageMinimum = 700;
constexpr uint32_t kBoardVoltageTokens[] = {0xAB4BABF4, 0xEE9F031C, 0xC286E57A, 0x93CA7EA3};
constexpr uint32_t kSocVoltageToken = 0x4CAD640C;

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckCalls(const std::vector<std::string>& calls) {
  for (const std::string& call : calls) {
    unsigned group = 0, token = 0, value = 0;
    if (std::sscanf(call.c_str(), "set16 %u %x %x", &group, &token, &value) == 3) {
      for (uint32_t board : kBoardVoltageTokens) Check(token != board || value >= kBoardVoltageMinimum);
    }
    if (std::sscanf(call.c_str(), "set8 %u %x %x", &group, &token, &value) == 3 && token == kSocVoltageToken) {
      Check(value <= kTopVoltageId);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the build and what the rest is: a stored variable, or a configuration string.
  const bool typed = data[0] & 1;
  const bool configuration = data[0] & 2;
  const Bytes rest(data + 1, size - 1);

  HostFirmware firmware;
  HardwareAnswers hardware;
  auto installed = InstalledProtocol::Install(hardware.protocol());
  HostMachine().cpuid[{kExtendedSignatureLeaf, 0}] = {kModel71, 0, 0, 0};
  auto processor = board::BoardProcessor::Start(hardware);
  Check(installed && processor);
  const ocform::OcFormProfile& profile = typed ? kOcFormBProfile : kOcFormProfile;

  if (!configuration && !rest.empty()) {
    firmware.variables().Seed(ocform::kTxrSetupName, ocform::kTxrSetupGuid, ocform::kTxrSetupAttributes, rest);
  }
  if (Succeeded(ocform::TxrFormDriverInit(profile))) {
    auto* access = LocateProtocol<HiiConfigAccessProtocol>();
    Check(access != nullptr);
    String text((rest.size() / sizeof(char16_t)), u'\0');
    std::memcpy(text.data(), rest.data(), text.size() * sizeof(char16_t));
    const char16_t* progress = nullptr;
    char16_t* results = nullptr;
    if (configuration) {
      (void)access->RouteConfig(access, text.c_str(), &progress);
      Check(progress >= text.c_str() && progress <= text.c_str() + text.size());
      if (Succeeded(access->ExtractConfig(access, text.c_str(), &progress, &results))) PoolPtr<char16_t>{results};
    }
    results = nullptr;
    if (Succeeded(access->ExtractConfig(access, nullptr, &progress, &results))) PoolPtr<char16_t>{results};
    // A whole save of what is stored applies it as it stands.
    const auto stored = ocform::TxrSetupRead();
    if (stored) (void)ocform::TxrApplySettings(*stored, profile.revision, ocform::OcFormPackageList()->rules);
  }
  CheckCalls((*processor)->configCalls());
  HostMachine().Clear();
  HardwareSeamReset();
  return 0;
}
