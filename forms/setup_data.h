// The setup data: one in-memory description of every form that setup shows, edits, checks or saves. Pages, controls,
// variables and form sets are four tables addressed by index. The engine's own fixed pages, controls and variables
// come from the compiled setup data (forms/compiled_setup_data.h); the form-set parser appends every HII form set to
// copies of those tables and `RestoreCompiled` goes back to them.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/guid.h"
#include "uefi/hii_config.h"

// What kind of statement or question a control is. The numbers are those of the compiled setup data.
enum class ControlType : uint16_t {
  None = 0,  // a LOCKED op met outside a question's scope
  Submenu = 1,
  Text = 3,
  Date = 4,
  Time = 5,
  PopupSel = 6,
  Subtitle = 8,
  InconsistentIf = 9,
  Checkbox = 10,
  Numeric = 11,
  Password = 13,
  OrderedList = 15,
  String = 19,
  NoSubmitIf = 22,
  Action = 27,
  ResetButton = 28,
  Rule = 29,
  CompiledSubmenu = 30,  // followed by page walks like a submenu
  MarkedCheckbox = 31,
};

// Adding the 300th variable store, or ending a page with more than 0xFFFD controls, shows the unrecoverable-error
// box; parsing goes on.
inline constexpr uint32_t kMaxSetupVariables = 300;
inline constexpr uint32_t kMaxPageControls = 0xFFFE;
inline constexpr uint16_t kNoPage = 0xFFFF;
inline constexpr uint16_t kRootPage = 0;

using PageIndex = uint16_t;
using ControlIndex = uint32_t;
using VariableIndex = uint32_t;
using FormSetIndex = uint16_t;

struct FormSetRecord {
  Guid guid;
  uint16_t classId = 0;
  uint16_t subclass = 0;

  bool operator==(const FormSetRecord&) const = default;
};

struct PageFlags {
  bool offTopLevel = false;      // reached only through its parent or a submenu
  bool modal = false;            // the form holds a MODAL_TAG
  bool outsideTop = false;       // top form of an outside form set, placed under the designated parent page
  bool formMapStandard = false;  // a form map whose standard method was chosen
};

// A page of a package list that was removed is stale until the re-parse that may refill it is over, and dead after
// it: neither is ever shown.
enum class PageLife : uint8_t { Live, Stale, Dead };

struct Page {
  HiiHandle hii = nullptr;  // null for the root page and the engine's own pages
  PageLife life = PageLife::Live;
  FormSetIndex formSet = 0;
  FormId form = 0;
  StringId title = 0;
  PageIndex index = 0;
  PageIndex parent = kRootPage;  // the root page means none
  PageFlags flags;
  // Indices into `SetupData::controls`. On the root page, index 0 also serves as a blank line before an entry.
  std::vector<ControlIndex> controls;
};

// What the granted access level does to a control of the compiled setup data; parsed controls leave it to their
// conditions.
enum class ControlAccess : uint8_t {
  Conditions = 0,
  Shown = 1,          // at every level, whatever the conditions say
  GreyedForUser = 2,  // greyed at the user level, shown at the others
  HiddenForUser = 3,  // hidden at the user level, shown at the others
};

struct ControlFlags {
  bool parsed = false;
  bool resetRequired = false;
  bool readOnly = false;
  bool callback = false;          // the owning driver is called back
  bool defaultNotStored = false;  // a default given by an expression, or of a type the engine does not keep
  uint8_t refreshInterval = 0;    // in units of `kRefreshUnit`
  bool refreshGroup = false;      // the question names a refresh event group
  bool formMapAccess = false;     // on a form-map page, the question's scope holds MAP, READ or WRITE
  ControlAccess access = ControlAccess::Conditions;
};
inline constexpr uint32_t kRefreshUnitMilliseconds = 200;

// A question's default for one default store.
struct ControlDefault {
  uint16_t defaultId;
  std::vector<uint8_t> value;  // `Control::width` bytes
};

// A form package as the parser exported it. Controls share it, so that the IFR they point into lives as long as
// the last of them, even after its package list has left the HII database.
using SharedPackage = std::shared_ptr<const std::vector<uint8_t>>;

// A place in the IFR of a form package: the bytes from an op to the end of its package. Empty for none.
//
// In the compiled setup data only `packageOffset` is given: the op's offset within the form set's form package, 0
// for none (the reader makes a condition's offset absolute too); the parser points `bytes` into the live package.
struct IfrPosition {
  Bytes bytes;
  uint32_t packageOffset = 0;  // of the op, counted from the start of its form package
  SharedPackage package;       // keeps `bytes` alive

  // The op at `offset` of `package`; none when the offset lies outside it.
  static IfrPosition At(SharedPackage package, uint32_t offset) {
    if (!package || offset >= package->size()) return {};
    Bytes rest = Bytes(*package).subspan(offset);
    return {rest, offset, std::move(package)};
  }

  explicit operator bool() const { return !bytes.empty(); }
  uint8_t opcode() const { return bytes.empty() ? 0 : bytes[0]; }
  bool operator==(const IfrPosition& other) const {
    return bytes.data() == other.bytes.data() && bytes.size() == other.bytes.size();
  }
};

struct Control {
  HiiHandle hii = nullptr;     // null also for a slot freed when its package list left; a re-parse reuses it
  VariableIndex variable = 0;  // 0 when the question has no store
  QuestionId question = 0;     // for a rule, its rule id
  StringId devicePath = 0;     // of a VARSTORE_DEVICE op in the question's scope
  QuestionId refQuestion = 0;  // destination question of a REF that names one
  ControlType type = ControlType::None;
  PageIndex page = 0;
  PageIndex destinationPage = kNoPage;
  ControlFlags flags;
  StringId prompt = 0;
  StringId help = 0;
  uint16_t opsInEarlierScopes = 0;
  IfrPosition op;         // the question's op; none for inconsistent-if and no-submit-if controls
  IfrPosition condition;  // the op that opens the outermost condition scope, or the control's own check op
  uint16_t width = 0;     // of the value in bytes
  std::vector<uint8_t> manufacturingDefault;  // `width` bytes
  std::vector<uint8_t> standardDefault;       // `width` bytes
  std::vector<ControlDefault> defaults;       // one for each DEFAULT op of the question
  Guid refreshEventGroup{};                   // when `flags.refreshGroup`
  bool released = false;                      // the slot belongs to no page and may be reused

  // The entry of one default store; null when the question has none.
  const ControlDefault* DefaultFor(uint16_t defaultId) const {
    for (const ControlDefault& entry : defaults)
      if (entry.defaultId == defaultId) return &entry;
    return nullptr;
  }
};

struct VariableFlags {
  bool neverWritten = false;  // never written back
  bool cacheOnly = false;     // the value lives only in the variable cache
  bool efiVarStore = false;   // read and written as a UEFI variable
  bool nameValue = false;     // a name/value store
};

inline constexpr size_t kVariableNameLength = 40;  // UTF-16 units, terminator included
inline constexpr uint32_t kDefaultVariableAttributes = 0x7;

// A variable store. Its index in `SetupData::variables` is the engine variable index that the variable cache, the
// controls and the setup services use.
struct VariableRecord {
  Guid vendor;
  String name;  // at most `kVariableNameLength - 1` units; for a name/value store, the text of `nameValueName`
  uint32_t attributes = 0;
  uint16_t storeId = 0;  // the variable store id of the form set that declared it
  VariableFlags flags;
  StringId nameValueName = 0;  // for a name/value store: the string that names the value of its questions
  HiiHandle owner = nullptr;   // the package list whose driver owns the store; null until a form set claims it
  uint16_t size = 0;

  uint32_t AttributesOrDefault() const { return attributes ? attributes : kDefaultVariableAttributes; }
};

// Engine variable indices that are plain UEFI variables without being declared so by a flag.
constexpr bool IsFixedPlainVariable(VariableIndex index) {
  return (index >= 1 && index <= 15) || (index >= 22 && index <= 25) || (index >= 47 && index <= 54);
}

// Read and written by name with GetVariable and SetVariable; every other store goes through Config Routing.
inline bool IsPlainVariable(VariableIndex index, const VariableRecord& record) {
  return IsFixedPlainVariable(index) || record.flags.efiVarStore;
}

// The engine variables at fixed indices.
namespace engine_variable {
inline constexpr VariableIndex kLanguage = 1;
inline constexpr VariableIndex kHotKeyWait = 2;
inline constexpr VariableIndex kUserDefaults = 3;
inline constexpr VariableIndex kPasswords = 5;
inline constexpr VariableIndex kHddSecurity = 6;
inline constexpr VariableIndex kBootOrder = 7;
inline constexpr VariableIndex kLegacyDevOrder = 8;
// The one-ofs that delete a boot or a driver option: the chosen option's value is the number of the option to
// delete, and option 0 deletes nothing.
inline constexpr VariableIndex kBootOptionDeleteList = 9;
inline constexpr VariableIndex kDynamicPageCount = 18;
inline constexpr VariableIndex kDriverOrder = 23;
inline constexpr VariableIndex kDriverOptionDeleteList = 25;
}  // namespace engine_variable

// The title and second header line of the screen, in the engine's own strings.
struct ScreenText {
  StringId title = 0;
  StringId secondLine = 0;
};

class SetupData {
 public:
  struct Tables {
    std::vector<Page> pages;
    std::vector<Control> controls;
    std::vector<VariableRecord> variables;
    std::vector<FormSetRecord> formSets;
  };

  // The tables in use: the compiled ones before the first parse, the merged ones after it.
  std::vector<Page> pages;
  std::vector<Control> controls;
  std::vector<VariableRecord> variables;
  std::vector<FormSetRecord> formSets;

  // From the compiled setup data, for the life of the driver.
  Guid engineFormSet{};
  ScreenText screenText;
  // One entry for each compiled form-set record after the first: that form set's form-package length when the
  // data was compiled. A live package of another length is parsed again.
  std::vector<uint32_t> compiledPackageLengths;
  // GUIDs that the condition code searches.
  std::vector<Guid> variableGuids;
  // The setup language as read when the default caches were built.
  std::vector<uint8_t> languageAtDefaults;

  // Whether pages may be looked up: false between `RestoreCompiled` and the next parse.
  bool pagesReady = true;

  // Puts the compiled tables back in place of the parsed ones.
  void RestoreCompiled();
  // Keeps the current tables as the compiled ones.
  void KeepAsCompiled();
  const Tables& Compiled() const { return compiled_; }

  // EFI_INVALID_PARAMETER past the end, EFI_NOT_READY while pages are not ready.
  Result<Page*> PageAt(PageIndex index);
  // The control at a position of a page; EFI_INVALID_PARAMETER past the page's end.
  Result<Control*> ControlAt(PageIndex page, uint32_t position);
  // Null past the end.
  VariableRecord* VariableAt(VariableIndex index);

 private:
  Tables compiled_;
};
