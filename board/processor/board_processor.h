// The reference board's processor firmware services, as the overclocking driver finds them on a real board: the
// management service, the CCD and core topology services, a configuration service that writes every call it takes
// to the debug log (and keeps them, for the tests), the platform values of the PCD database, and the answers for
// the CPUID leaf and model-specific register that the machine under the board lacks or reports otherwise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/devices/hardware_answers.h"
#include "protocols/processor_services.h"
#include "uefi/handles.h"

namespace board {

// What the board's processor reports. The defaults are those of the Kestrelon reference board.
struct ProcessorProfile {
  // The package type that a desktop socket reports; the machine under the board reports none.
  uint32_t packageType = 2;
  // The fuse register read through the management service (bits 31..25) and the feature register.
  uint32_t fuseRegister = 0;
  uint64_t featureRegister = 0;
  uint32_t capabilities = 0x0000'0013;  // overclocking, Surgeline Overdrive, graphics overclocking
  uint32_t thermalDesignPower = 105;    // W
  uint32_t ccdMask = 0x3;
  uint32_t ccdCoreDisableMask = 0;
  uint32_t graphicsCoreDisableMask = 0;
  uint8_t smt = 1;
};

// A dynamic PCD token that the board answers.
struct PcdValue {
  size_t token;
  uint32_t value;
};

// The platform values of both builds' token numbers: current VDDIO and VTT, and the board's power limits, which
// allow both Eco modes.
extern const PcdValue kBoardPcdValues[];
extern const size_t kBoardPcdValueCount;

// One call that the configuration service took, as the debug log shows it.
using ConfigCall = std::string;

class BoardProcessor final : public BoardDevice {
 public:
  // Installs the services and adds the CPUID and register answers to the hardware answers, which must outlive it.
  static Result<std::unique_ptr<BoardProcessor>> Start(HardwareAnswers& hardware, const ProcessorProfile& profile = {});
  explicit BoardProcessor(const ProcessorProfile& profile) : profile_(profile) {}
  BoardProcessor(const BoardProcessor&) = delete;
  ~BoardProcessor();

  std::optional<CpuidResult> Cpuid(uint32_t leaf, uint32_t subleaf) override;
  std::optional<uint64_t> MsrRead(uint32_t msr) override;

  const std::vector<ConfigCall>& configCalls() const { return calls_; }
  void ConfigCallsClear() { calls_.clear(); }

 private:
  struct Mgmt {
    TxrMgmtServiceProtocol protocol;
    BoardProcessor* owner;
  };
  struct Ccd {
    TxrCcdInfoProtocol protocol;
    BoardProcessor* owner;
  };
  struct Core {
    TxrCoreInfoProtocol protocol;
    BoardProcessor* owner;
  };
  struct Config {
    TxrConfigServiceProtocol protocol;
    BoardProcessor* owner;
  };

  static BoardProcessor& Of(TxrMgmtServiceProtocol* self) { return *reinterpret_cast<Mgmt*>(self)->owner; }
  static BoardProcessor& Of(TxrCcdInfoProtocol* self) { return *reinterpret_cast<Ccd*>(self)->owner; }
  static BoardProcessor& Of(TxrCoreInfoProtocol* self) { return *reinterpret_cast<Core*>(self)->owner; }
  static BoardProcessor& Of(TxrConfigServiceProtocol* self) { return *reinterpret_cast<Config*>(self)->owner; }

  static Status EFIAPI Request(TxrMgmtServiceProtocol* self, uint32_t zero, uint32_t request, uint32_t* in,
                               uint32_t* answer);
  static Status EFIAPI RegisterRead(TxrMgmtServiceProtocol* self, uint32_t zero, uint32_t address, uint32_t* value);
  static Status EFIAPI CcdTopology(TxrCcdInfoProtocol* self, uint32_t* ccdMask, uint32_t* disabled, uint8_t* smt);
  static Status EFIAPI CoreTopology(TxrCoreInfoProtocol* self, uint32_t* mask, uint32_t* disabled, uint8_t* smt);
  static Status EFIAPI Commit(TxrConfigServiceProtocol* self);
  static Status EFIAPI SetParameter(TxrConfigServiceProtocol* self, uint32_t parameter, uint32_t* size,
                                    uint64_t* value);
  static Status EFIAPI Begin(TxrConfigServiceProtocol* self);
  static Status EFIAPI End(TxrConfigServiceProtocol* self);
  static Status EFIAPI SetSwitch(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint8_t value);
  static Status EFIAPI Set8(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint8_t value);
  static Status EFIAPI Set16(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint16_t value);
  static Status EFIAPI SelectGroup(TxrConfigServiceProtocol* self, uint32_t group);

  static uint16_t EFIAPI PcdGet16(size_t token);
  static uint32_t EFIAPI PcdGet32(size_t token);
  Status PcdInstall();
  void Log(std::string call);

  ProcessorProfile profile_;
  HardwareAnswers* hardware_ = nullptr;
  Mgmt mgmt_{};
  Ccd ccd_{};
  Core core_{};
  Config config_{};
  std::vector<InstalledProtocol> installed_;
  // The firmware's own PCD database, which answers every token that the board does not.
  PcdProtocol firmwarePcd_{};
  PcdProtocol* firmwareTable_ = nullptr;  // put back when the board goes
  PcdProtocol pcd_{};
  Handle pcdHandle_ = nullptr;
  bool pcdReplaced_ = false;
  std::vector<ConfigCall> calls_;
};

}  // namespace board
