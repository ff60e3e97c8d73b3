// What the nodes' values and the widget events ask of the setup engine: a control's conditions, where its value
// lies, the variable cache, its options and strings, the clock, and the owning driver's callback. The graphical
// entry hands the engine's implementation over; tests give their own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/expressions/control_conditions.h"
#include "forms/parser/ifr_accessors.h"
#include "forms/setup_data.h"
#include "uefi/base.h"
#include "uefi/runtime_services.h"
#include "uefi/status.h"

inline constexpr VariableIndex kBootOptionDeleteList = engine_variable::kBootOptionDeleteList;
inline constexpr VariableIndex kDriverOptionDeleteList = engine_variable::kDriverOptionDeleteList;

class NodeEngine {
 public:
  virtual const SetupData& Setup() = 0;
  virtual ControlState EvalCondition(const Control& control) = 0;

  // The question's offset in its variable and its width in bytes.
  virtual uint16_t VarOffset(const Control& control) = 0;
  virtual uint16_t ValueWidth(const Control& control) = 0;

  // The variable cache: a read, a write that announces the change, and a write that does not.
  virtual Status ReadValue(VariableIndex variable, uint32_t offset, MutableBytes out) = 0;
  virtual Status WriteValue(VariableIndex variable, uint32_t offset, Bytes value) = 0;
  virtual Status WriteValueRaw(VariableIndex variable, uint32_t offset, Bytes value) = 0;

  // A copy of the variable's cached bytes; empty when it has none.
  virtual std::vector<uint8_t> VariableCopy(VariableIndex variable) = 0;
  // The name under which the boot option of `number` is listed; none when no such option exists.
  virtual std::optional<String> BootOptionDisplayName(uint16_t number) = 0;
  // Whether the boot lists of the pages show the option of `number`: it exists and is not hidden.
  virtual bool BootOptionListed(uint16_t number) = 0;

  // The options that a one-of offers now.
  virtual Result<OptionList> Options(const Control& control) = 0;
  // A string of a package list in the platform language, or of the engine's own package for a null handle.
  virtual Result<String> GetString(HiiHandle hii, StringId id) = 0;

  virtual Status GetTime(Time& now) = 0;
  virtual Status SetTime(const Time& time) = 0;

  // Keeps the question's value from before an edit, for the driver's callback; null forgets the kept one.
  virtual void BackupValue(const Control* control) = 0;
  // Tells the owning driver that the question changed and acts on its answer.
  virtual Status ValueUpdate(const Control& control) = 0;

  // Reads the question's value again from where it is stored; EFI_UNSUPPORTED for one that has none.
  virtual Status ReloadValue(const Control& control) = 0;
  // Asks the owning driver of an action question for what it stands for.
  virtual Status CallbackAction(const Control& control) = 0;

  // Makes the language now cached for the setup-language question the platform language, so that strings are read
  // in it; true when that changed the platform language.
  virtual bool AdoptCachedLanguage() = 0;
  // An ACTION question was activated: its configuration string goes to the owning driver.
  virtual Status RouteActionConfig(const Control& control) = 0;
  // Makes `entry` of the boot list the boot menu's choice.
  virtual void SelectBootListEntry(uint16_t entry) = 0;
  // Takes a boot option (`kind` = `kBootOptionDeleteList`) or a driver option (`kDriverOptionDeleteList`) out of the
  // engine's lists; its variable goes at the next save.
  virtual void DeleteOption(VariableIndex kind, uint16_t number) = 0;

 protected:
  ~NodeEngine() = default;
};
