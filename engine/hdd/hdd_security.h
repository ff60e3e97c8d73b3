// The hard disks' security passwords: the disks that publish an HDD-security device interface, the POST prompt for
// every locked one, the state of the current disk that the security page shows (the IDESecDev variable), the page's
// password questions, and the end of every disk's security session before the operating system starts.
//
// A password that unlocked a disk is kept only while setup may still need it to remove that password; it is wiped
// when the sessions end, and at the latest when boot services end.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/hdd/hdd_security_needs.h"
#include "engine/passwords/password_needs.h"
#include "protocols/hdd_security.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

inline constexpr Variable kIdeSecDevVariable{u"IDESecDev", "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid};

// The IDESecDev variable: the current disk's security state, then the security page's password questions.
struct HddSecState {
  static constexpr size_t kSize = 146;
  // Where the page's user-password question lies; the master password's question lies elsewhere.
  static constexpr uint16_t kUserPasswordOffset = 18;

  uint16_t deviceCount = 0;
  uint16_t supported = 0;
  uint16_t enabled = 0;
  uint16_t locked = 0;
  uint16_t frozen = 0;
  uint16_t userPasswordPresent = 0;
  uint16_t masterPromptAllowed = 0;
  uint16_t noPasswordNeeded = 0;
  uint16_t board = 0;

  // The fields over the first bytes of `variable`, which keeps the rest; a short variable takes what fits.
  void WriteTo(MutableBytes variable) const;
  static HddSecState ReadFrom(Bytes variable);
};

// One listed disk.
struct HddSecDevice {
  HddSecurityProtocol* interface = nullptr;
  Handle handle = nullptr;
  StringId model = 0;
  StringId prompt = 0;
  bool locked = false;      // when listed; cleared once unlocked
  bool masterUsed = false;  // unlocked with the master password
  bool prompted = false;    // the POST prompt has run for it
  // The ASCII password that unlocked the disk; all zeros when none is kept.
  std::array<uint8_t, kHddPasswordBufferSize> password{};
};

class HddSecurity {
 public:
  HddSecurity(HddSecurityNeeds& needs, PasswordConsole& console) : needs_(needs), console_(console) {}
  HddSecurity(const HddSecurity&) = delete;
  ~HddSecurity();

  // Starts watching for disks that announce themselves, and handles those that already have; 0 for the hook.
  uint64_t HddSecNotifyRegister();
  // Handles the disks announced since the last call (all of them the first time).
  void HddSecDeviceNotify();

  size_t HddSecDevicesEnumerate();
  // Null for an index out of range.
  HddSecDevice* HddSecDeviceAt(size_t index);
  size_t HddSecDeviceCount() const { return devices_.size(); }

  void HddSecPostPrompts();
  void HddSecPostPrompt(StringId title, HddSecDevice& device);

  Status HddSecUnlock(StringView password, HddSecDevice& device, bool user);
  // The disk's own status when it refuses; EFI_UNSUPPORTED without a disk at that index, EFI_ACCESS_DENIED while
  // the disk is locked.
  Status HddSecSetPassword(size_t index, StringView password, bool user);

  // Fills the state of the disk at `index` and makes it the current disk; false without one.
  bool HddSecStatusRead(HddSecState& state, size_t index);
  // Refreshes IDESecDev for the disk and returns its prompt string id, 0 without a disk.
  StringId IdeSecDevUpdate(size_t index);
  void HddSecPageRefresh();

  // The security page's password questions.
  Status HddPasswordCheck(const Control& question, StringView password, bool final);
  Status HddPasswordEntered(const Control& control, StringView password);

  // Ends every disk's security session once; the engine's POST prompts are skipped afterwards.
  Status HddSecFinishAll();
  bool handled() const { return handled_; }

 private:
  std::optional<HddSecDevice> DeviceMake(Handle handle, size_t index);
  void StateWriteCountOnly();
  void PasswordsWipe();
  // Gives every listed disk's interface the engine's list.
  void ListShow();
  // One phase of the prompt (user, then master); the attempts used so far go on counting.
  enum class PhaseEnd : uint8_t { Unlocked, Failed, Escaped, Expired };
  PhaseEnd PromptPhase(HddSecDevice& device, bool user, size_t limit, size_t& attempts, StringId above, StringId below,
                       size_t width, size_t column, size_t row);

  HddSecurityNeeds& needs_;
  PasswordConsole& console_;

  std::vector<HddSecDevice> devices_;
  std::vector<Handle> listedHandles_;
  size_t deviceCount_ = 0;  // what the interfaces see of the list's length
  size_t current_ = 0;
  bool handled_ = false;

  Event announcements_;
  bool firstRun_ = false;
  std::vector<InstalledProtocol> handledMarks_;
  InstalledProtocol doneMark_;
  Event bootServicesEnd_;
};
