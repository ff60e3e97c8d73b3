// Turns the IFR of every setup form set in the HII database into the setup data: the engine's compiled pages are
// kept where their form package has not changed since the data was compiled, everything else is parsed, and the
// tables are ready for the pages, the cache and the callbacks. A damaged form package is skipped with a debug
// message; the others still load.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "forms/parser/device_path_texts.h"
#include "forms/parser/dynamic_page_view.h"
#include "forms/parser/form_link_table.h"
#include "forms/parser/hii_handle_list.h"
#include "forms/parser/ifr_walk.h"
#include "forms/parser/package_notify_queue.h"
#include "forms/parser/question_refresh.h"
#include "forms/parser/send_form_scope.h"
#include "forms/parser/unrecoverable_error_box.h"
#include "forms/parser/variable_cache_growth.h"
#include "uefi/event.h"
#include "uefi/variable.h"

// Class GUIDs of the form sets that the setup shows.
inline constexpr Guid kDriverHealthFormSetGuid = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;
inline constexpr Guid kUserCredentialFormSetGuid = "337F4407-5AEE-4B83-B2A7-4EADCA3088CD"_guid;
// A form map's method that is the standard form.
inline constexpr Guid kStandardFormMethodGuid = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;
// A checkbox whose scope holds a GUID op with this GUID is a marked checkbox.
inline constexpr Guid kMarkedCheckboxGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;
// The form set whose listed compiled pages are entries of the root page.
inline constexpr Guid kRootListFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
inline constexpr FormId kRootListForms[] = {10003, 10004, 10009, 10010, 10013, 10015, 10017, 10018};

inline constexpr Guid kDynamicPageCountGuid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid;
inline constexpr Variable kDynamicPageCountVariable{u"DynamicPageCount", kDynamicPageCountGuid};

// Default stores whose values a control keeps apart. Manufacturing defaults come with either id.
inline constexpr uint16_t kStandardDefaultId = 0x0000;
inline constexpr uint16_t kManufacturingDefaultId = 0x0020;
inline constexpr uint16_t kManufacturingDefaultIdAlternate = 0x0001;

inline constexpr char16_t kUnrecoverableErrorTitle[] = u" Unrecoverable Error";
inline constexpr char16_t kTooManyVariables[] = u"Reached LYN Maximum supported variables";
inline constexpr char16_t kTooManyControls[] = u"Reached LYN Maximum supported Controls";
inline constexpr uint32_t kUnrecoverableErrorSeconds = 20;

struct FormSetParserParts {
  const HiiDatabaseProtocol& database;
  VariableCacheGrowth& cache;
  UnrecoverableErrorBox& errorBox;
  DynamicPageView& view;
  QuestionRefresh& refresh;
  DevicePathTexts& paths;
};

class FormSetParser {
 public:
  FormSetParser(SetupData& data, const FormSetParserParts& parts);
  FormSetParser(const FormSetParser&) = delete;

  // Builds the whole setup data from the compiled tables and every form set of the database (or of the Form
  // Browser 2 call in progress). Errors of single form sets are not returned.
  Status HiiParseAllFormSets();
  // Back to the compiled tables; the notifications stop.
  void SetupDataFree();

  // Parses one entry of the handle list into the tables. EFI_UNSUPPORTED without a form package, EFI_ABORTED for a
  // form set that is not a setup form set (or a driver-health top form outside a Form Browser 2 call),
  // EFI_INVALID_PARAMETER for a short FORM_MAP, EFI_VOLUME_CORRUPTED for a package whose ops do not add up.
  Status FormSetParse(size_t entry);

  // Fixes the destination of a REF control once every page is in place.
  Status RefResolve(PageIndex page, ControlIndex control);
  void RefResolveAll();

  // Shows the unrecoverable-error box, or writes the message to the console when it cannot be shown.
  void ParseLimitBox(StringView message);

  // While a Form Browser 2 call runs.
  void SendFormScopeSet(std::optional<SendFormScope> scope) { sendForm_ = std::move(scope); }

  HiiHandleList& handles() { return handles_; }
  PackageNotifyQueue& notifications() { return notifications_; }
  SetupData& data() { return data_; }
  const FormSetParserParts& parts() const { return parts_; }
  uint64_t dynamicPageCount() const { return dynamicPageCount_; }
  void DynamicPageCountSet(uint64_t count);
  bool parsed() const { return parsed_; }

  // While on, a parsed page of `list` takes the place of a stale page with its form id.
  void ReparseModeSet(std::optional<HiiHandle> list) { reparseList_ = list; }
  std::optional<HiiHandle> reparseList() const { return reparseList_; }
  // The control slots of a list that left, for reuse by the next parse; their refresh events close.
  void ControlsRelease(HiiHandle list);

 private:
  struct StoreMapNode {
    uint16_t storeId;
    VariableIndex index;
    HiiHandle hii;
  };
  // The form set being parsed.
  // A name/value store's record and one of its value names.
  struct NameValueKey {
    VariableIndex store;
    StringId name;
    bool operator==(const NameValueKey&) const = default;
  };
  struct NameValueKeyHash {
    size_t operator()(const NameValueKey& key) const { return (size_t{key.store} << 16) ^ key.name; }
  };
  struct FormSetScope {
    HiiHandle hii = nullptr;
    SharedPackage package;
    Bytes ifr;  // the whole package
    Guid guid;
    uint16_t classId = 0;
    uint16_t subclass = 0;
    StringId title = 0;
    StringId help = 0;
    bool driverHealth = false;
    bool userCredential = false;
    bool compiledFormSet = false;  // one of the compiled pages' form sets
    bool abort = false;            // a driver-health top form outside a Form Browser 2 call
    std::vector<StoreMapNode> stores;
    FormLinkTable links;
    std::optional<size_t> formSetCondition;  // offset of a condition around whole forms
    size_t formSetConditionEnd = 0;          // just past its END
    // The records of name/value stores by store record and value name, gathered on the first question that needs
    // them and dropped when a store is declared.
    std::optional<std::unordered_map<NameValueKey, VariableIndex, NameValueKeyHash>> nameValues;
  };
  struct ScanState {
    Page& page;
    bool formSetConditionOn;
    std::optional<size_t> openCondition;
    size_t conditionNesting = 0;
    uint16_t opsInQuestionScopes = 0;
    bool lockNext = false;  // a LOCKED outside a question's scope makes the next control read-only
  };
  struct Refresh {
    Event event;
    ControlIndex control;
  };

  Status FormSetParseValidated(size_t entry, FormSetScope& scope);
  Status PageBuild(FormSetScope& scope, const IfrOpView& form, Page& page);
  void PageAppend(FormSetScope& scope, Page page);
  size_t FormScan(FormSetScope& scope, size_t at, size_t end, Page& page, bool formSetConditionOn);
  void ControlFromOp(FormSetScope& scope, ScanState& scan, const IfrOpView& op, size_t scopeEnd);
  void QuestionDetails(FormSetScope& scope, const IfrOpView& op, size_t scopeEnd, const Page& page, Control& control,
                       bool& hasChecks);
  ControlIndex ControlAppend(Control control);
  void RootEntryAdd(HiiHandle hii, PageIndex destination, StringId prompt, StringId help, IfrPosition op);

  void VarStoreDeclare(FormSetScope& scope, const IfrOpView& op);
  VariableIndex QuestionVarIndex(FormSetScope& scope, uint16_t storeId, const IfrOpView& op, uint16_t width);
  // The name of a name/value store's value: the text of its string, cut to a record's name.
  String ValueName(HiiHandle list, StringId name);
  void NameValuesGather(FormSetScope& scope);
  VariableIndex VariableAdd(VariableRecord record);
  FormSetIndex FormSetRecordFind(const FormSetRecord& record);
  void RefreshGroupRegister(ControlIndex control);

  // The steps of a full parse.
  Status EngineEntryBuild();
  void CompiledPagesCopy();
  void CompiledPageCopy(const Page& compiled, size_t entry);
  void RootListEntryAdd(const Page& page);
  std::optional<PageIndex> PageFind(const Guid& formSet, FormId form) const;
  String DevicePathTextOf(HiiHandle list);
  void DynamicPageCountWrite();

  SetupData& data_;
  FormSetParserParts parts_;
  HiiHandleList handles_;
  PackageNotifyQueue notifications_;
  std::optional<SendFormScope> sendForm_;
  std::optional<HiiHandle> reparseList_;
  std::vector<Refresh> refreshes_;
  std::vector<ControlIndex> freeControls_;
  std::vector<Guid> compiledFormSets_;
  std::unordered_map<HiiHandle, String>* pathTexts_ = nullptr;  // while every link is resolved
  SharedPackage rootListRefs_;  // the synthetic REF ops of the root page's compiled entries
  size_t rootEntries_ = 0;
  uint64_t dynamicPageCount_ = 0;
  bool parsed_ = false;
};

// The bytes of a typed IFR value, `width` long (zero-filled or cut); for a buffer or reference, the first `width`
// bytes. EFI_UNSUPPORTED for a type whose value is not given in the op.
Result<std::vector<uint8_t>> IfrValueToBytes(hii::IfrType type, Bytes value, uint16_t width);
