// The full parse of the setup data, its undoing, and the links between pages that can be made only once every page
// is in place.
#include <unordered_map>

#include "forms/parser/form_set_parser.h"
#include "forms/parser/ifr_accessors.h"
#include "uefi/debug.h"

namespace {

using namespace ifr_field;

using hii::IfrOp;

// A REF op that the parser writes itself: header, question header, form id.
constexpr uint8_t kSyntheticRefSize = 15;
constexpr size_t kSyntheticRefSlots = 9;
constexpr size_t kRefFormSetAt = 17;
constexpr size_t kRefDevicePathAt = 33;
constexpr size_t kRef2MinimumSize = 17;
constexpr size_t kRef3MinimumSize = 33;
constexpr size_t kRef4MinimumSize = 35;
constexpr size_t kRef5Size = 13;
constexpr uint16_t kReferenceWidth = sizeof(HiiRef);
constexpr uint8_t kFormSetOpSize = 23;  // no class GUID

void SyntheticRef(ByteWriter& out, StringId prompt, StringId help, FormId form) {
  out.U8(Raw(IfrOp::Ref)).U8(kSyntheticRefSize).U16(prompt).U16(help).U16(0).U16(0).U16(0).U8(0).U16(form);
}

bool IsCheckbox(ControlType type) { return type == ControlType::Checkbox || type == ControlType::MarkedCheckbox; }

}  // namespace

Status FormSetParser::HiiParseAllFormSets() {
  const size_t previousVariables = data_.variables.size();
  if (parsed_) SetupDataFree();
  TRY(notifications_.Register());
  TRY(handles_.Build(parts_.database, sendForm_ ? &sendForm_->handles : nullptr));
  TRY(EngineEntryBuild());

  data_.variables = data_.Compiled().variables;
  data_.formSets = data_.Compiled().formSets;
  compiledFormSets_.clear();
  for (const Page& page : data_.Compiled().pages) {
    if (page.formSet < data_.formSets.size()) compiledFormSets_.push_back(data_.formSets[page.formSet].guid);
  }
  CompiledPagesCopy();

  uint64_t parsedFromIfr = 0;
  for (size_t i = 0; i + 1 < handles_.entries.size(); ++i) {
    if (handles_.entries[i].parsed) continue;
    if (FormSetParse(i) == EFI_SUCCESS) ++parsedFromIfr;
  }
  dynamicPageCount_ = parsedFromIfr;
  DynamicPageCountWrite();
  parts_.cache.VariableReload(engine_variable::kDynamicPageCount);

  if (data_.variables.size() != previousVariables) TRY(parts_.cache.CachesResize(data_.variables.size()));
  data_.pagesReady = true;
  RefResolveAll();
  parsed_ = true;
  return EFI_SUCCESS;
}

void FormSetParser::SetupDataFree() {
  notifications_.Unregister();
  notifications_.Clear();
  notifications_.PendingClear();
  handles_.entries.clear();
  refreshes_.clear();
  freeControls_.clear();
  compiledFormSets_.clear();
  rootListRefs_.reset();
  rootEntries_ = 0;
  dynamicPageCount_ = 0;
  reparseList_.reset();
  data_.RestoreCompiled();
  parsed_ = false;
}

Status FormSetParser::EngineEntryBuild() {
  // The engine's own entry stands for its form set: a FORM_SET, then a REF for every compiled top-level page that
  // a listed form set holds.
  ByteWriter out;
  out.U32(0);
  out.U8(Raw(IfrOp::FormSet)).U8(kFormSetOpSize | hii::kIfrScopeBit).Write(data_.engineFormSet).U16(0).U16(0).U8(0);
  struct Top {
    size_t offset;
    HiiHandle hii;
  };
  std::vector<Top> tops;
  const SetupData::Tables& compiled = data_.Compiled();
  for (size_t i = 1; i < compiled.pages.size(); ++i) {
    const Page& page = compiled.pages[i];
    if (page.parent != kRootPage || page.formSet >= compiled.formSets.size()) continue;
    const FormSetRecord& formSet = compiled.formSets[page.formSet];
    const size_t entry = handles_.Find(formSet.guid, formSet.classId, formSet.subclass, page.form);
    if (entry == handles_.EngineEntry()) continue;
    const IfrOpView head = *IfrOpAt(*handles_.entries[entry].package, kFormPackageIfrStart);
    tops.push_back({out.Position(), handles_.entries[entry].hii});
    SyntheticRef(out, head.U16(kFormSetTitleAt), head.U16(kFormSetHelpAt), page.form);
  }
  out.U8(Raw(IfrOp::End)).U8(hii::kIfrHeaderSize);
  std::vector<uint8_t> bytes = out.Take();
  StoreLittleEndian(MutableBytes(bytes).first(sizeof(uint32_t)),
                    HiiPackageHeader::Make(static_cast<uint32_t>(bytes.size()), HiiPackageType::Forms).lengthAndType);

  HiiHandleEntry& engine = handles_.entries.back();
  engine.package = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  engine.hii = handles_.entries.size() > 1 ? handles_.entries.front().hii : nullptr;
  engine.parsed = true;

  // The compiled root page's entries point at those REFs.
  data_.pages.clear();
  data_.controls.clear();
  Page root = compiled.pages.empty() ? Page{} : compiled.pages[kRootPage];
  root.hii = nullptr;
  root.index = kRootPage;
  root.controls.clear();
  if (compiled.pages.empty() || compiled.pages[kRootPage].controls.empty()) {
    data_.controls.push_back(compiled.controls.empty() ? Control{} : compiled.controls.front());
  }
  std::unordered_map<ControlIndex, ControlIndex> copied;
  HiiHandle firstTop = tops.empty() ? nullptr : tops.front().hii;
  const std::vector<ControlIndex> rootControls =
      compiled.pages.empty() ? std::vector<ControlIndex>{} : compiled.pages[kRootPage].controls;
  for (ControlIndex index : rootControls) {
    if (index >= compiled.controls.size()) continue;
    if (const auto found = copied.find(index); found != copied.end()) {
      root.controls.push_back(found->second);
      continue;
    }
    Control control = compiled.controls[index];
    control.flags.parsed = false;
    for (const Top& top : tops) {
      if (control.op.packageOffset != top.offset) continue;
      control.op = IfrPosition::At(engine.package, static_cast<uint32_t>(top.offset));
      control.hii = top.hii;
    }
    if (control.type == ControlType::None) control.hii = firstTop;
    data_.controls.push_back(std::move(control));
    const auto at = static_cast<ControlIndex>(data_.controls.size() - 1);
    copied.emplace(index, at);
    root.controls.push_back(at);
  }
  data_.pages.push_back(std::move(root));
  rootEntries_ = tops.size();
  return EFI_SUCCESS;
}

void FormSetParser::CompiledPagesCopy() {
  const SetupData::Tables& compiled = data_.Compiled();
  auto buffer = std::make_shared<std::vector<uint8_t>>(kSyntheticRefSlots * kSyntheticRefSize, 0);
  rootListRefs_ = buffer;

  // Where each compiled page went; a dropped one is found again by its form once its form set is parsed.
  std::unordered_map<PageIndex, PageIndex> moved{{kRootPage, kRootPage}};
  std::vector<std::pair<PageIndex, PageIndex>> dropped;  // compiled index, form set record
  std::vector<PageIndex> copiedPages;

  for (size_t i = 1; i < compiled.pages.size(); ++i) {
    const Page& page = compiled.pages[i];
    const auto compiledIndex = static_cast<PageIndex>(i);
    const FormSetRecord* formSet = page.formSet < compiled.formSets.size() ? &compiled.formSets[page.formSet] : nullptr;
    const size_t entry =
        formSet ? handles_.Find(formSet->guid, formSet->classId, formSet->subclass, page.form) : handles_.EngineEntry();
    if (entry != handles_.EngineEntry() && formSet->guid != data_.engineFormSet) {
      HiiHandleEntry& live = handles_.entries[entry];
      const size_t record = page.formSet;
      const bool changed = record >= 1 && record - 1 < data_.compiledPackageLengths.size() &&
                           data_.compiledPackageLengths[record - 1] != live.size();
      if (changed) {
        dropped.push_back({compiledIndex, page.formSet});
        if (!live.parsed) FormSetParse(entry);
        continue;
      }
      live.parsed = true;
    }
    moved[compiledIndex] = static_cast<PageIndex>(data_.pages.size());
    copiedPages.push_back(static_cast<PageIndex>(data_.pages.size()));
    CompiledPageCopy(page, entry);
  }

  for (const auto& [compiledIndex, record] : dropped) {
    const Page& page = compiled.pages[compiledIndex];
    if (const std::optional<PageIndex> live = PageFind(compiled.formSets[record].guid, page.form)) {
      moved[compiledIndex] = *live;
    }
  }
  auto remap = [&](PageIndex index) {
    const auto found = moved.find(index);
    return found == moved.end() ? index : found->second;
  };
  for (PageIndex index : copiedPages) {
    Page& page = data_.pages[index];
    page.parent = remap(page.parent);
    for (ControlIndex control : page.controls) {
      Control& copied = data_.controls[control];
      copied.page = index;
      if (copied.destinationPage != kNoPage) copied.destinationPage = remap(copied.destinationPage);
    }
  }
}

void FormSetParser::CompiledPageCopy(const Page& compiled, size_t entry) {
  const SetupData::Tables& tables = data_.Compiled();
  const bool live = entry != handles_.EngineEntry();
  const SharedPackage package = live ? handles_.entries[entry].package : nullptr;
  Page page = compiled;
  page.hii = live ? handles_.entries[entry].hii : nullptr;
  page.index = static_cast<PageIndex>(data_.pages.size());
  page.controls.clear();
  for (ControlIndex index : compiled.controls) {
    if (index >= tables.controls.size()) continue;
    Control control = tables.controls[index];
    control.hii = page.hii;
    control.page = page.index;
    if (package) {
      if (control.op.packageOffset) control.op = IfrPosition::At(package, control.op.packageOffset);
      if (control.condition.packageOffset) {
        control.condition = IfrPosition::At(package, control.condition.packageOffset);
      }
    }
    if (IsCheckbox(control.type) && control.op) {
      control.type = ControlType::Checkbox;
      const Result<size_t> end = IfrScopeEnd(control.op.bytes, 0);
      for (size_t at = IfrOpOf(control.op.bytes) ? IfrOpOf(control.op.bytes)->end() : 0; end && at < *end;) {
        const Result<IfrOpView> op = IfrOpAt(control.op.bytes, at);
        if (!op) break;
        at = op->end();
        if (op->code() == IfrOp::Guid && op->GuidAt(kGuidOpGuidAt) == kMarkedCheckboxGuid) {
          control.type = ControlType::MarkedCheckbox;
        }
      }
    }
    if (control.variable < data_.variables.size() && !data_.variables[control.variable].owner) {
      data_.variables[control.variable].owner = page.hii;
    }
    const ControlIndex at = ControlAppend(std::move(control));
    page.controls.push_back(at);
    if (data_.controls[at].flags.refreshGroup) RefreshGroupRegister(at);
  }
  const bool rootListed =
      compiled.formSet < tables.formSets.size() && tables.formSets[compiled.formSet].guid == kRootListFormSetGuid &&
      std::find(std::begin(kRootListForms), std::end(kRootListForms), compiled.form) != std::end(kRootListForms);
  const PageIndex index = page.index;
  data_.pages.push_back(std::move(page));
  if (rootListed) RootListEntryAdd(data_.pages[index]);
}

void FormSetParser::RootListEntryAdd(const Page& page) {
  // One REF op a listed page, in the order the pages come.
  auto* buffer = const_cast<std::vector<uint8_t>*>(rootListRefs_.get());
  size_t slot = 0;
  for (; slot < kSyntheticRefSlots && (*buffer)[slot * kSyntheticRefSize] != 0; ++slot) {
  }
  IfrPosition op;
  if (slot < kSyntheticRefSlots) {
    ByteWriter ref;
    SyntheticRef(ref, page.title, 0, page.form);
    BytesCopy(MutableBytes(*buffer).subspan(slot * kSyntheticRefSize), ref.View());
    op = IfrPosition::At(rootListRefs_, static_cast<uint32_t>(slot * kSyntheticRefSize));
  }
  RootEntryAdd(page.hii, page.index, page.title, 0, std::move(op));
}

std::optional<PageIndex> FormSetParser::PageFind(const Guid& formSet, FormId form) const {
  for (size_t i = 1; i < data_.pages.size(); ++i) {
    const Page& page = data_.pages[i];
    if (page.life != PageLife::Live || page.form != form || page.formSet >= data_.formSets.size()) continue;
    if (data_.formSets[page.formSet].guid == formSet) return static_cast<PageIndex>(i);
  }
  return std::nullopt;
}

void FormSetParser::RefResolveAll() {
  // A list's device path text is asked for once in the pass, not once for every link that looks for it.
  std::unordered_map<HiiHandle, String> pathTexts;
  pathTexts_ = &pathTexts;
  for (size_t p = 0; p < data_.pages.size(); ++p) {
    if (data_.pages[p].life != PageLife::Live) continue;
    for (ControlIndex control : data_.pages[p].controls) RefResolve(static_cast<PageIndex>(p), control);
  }
  pathTexts_ = nullptr;
}

String FormSetParser::DevicePathTextOf(HiiHandle list) {
  if (!pathTexts_) return parts_.paths.DevicePathTextOfHandle(list);
  const auto known = pathTexts_->find(list);
  if (known != pathTexts_->end()) return known->second;
  return pathTexts_->emplace(list, parts_.paths.DevicePathTextOfHandle(list)).first->second;
}

Status FormSetParser::RefResolve(PageIndex pageIndex, ControlIndex controlIndex) {
  if (pageIndex >= data_.pages.size() || controlIndex >= data_.controls.size()) return EFI_INVALID_PARAMETER;
  Control& control = data_.controls[controlIndex];
  const std::optional<IfrOpView> op = IfrOpOf(control.op.bytes);
  if (!op || op->code() != IfrOp::Ref) return EFI_SUCCESS;
  const Page& page = data_.pages[pageIndex];
  const Guid ownFormSet = page.formSet < data_.formSets.size() ? data_.formSets[page.formSet].guid : Guid{};

  auto pageOfDriver = [&](const String& path, std::optional<FormId> form) -> std::optional<PageIndex> {
    if (path.empty()) return std::nullopt;
    for (size_t i = 1; i < data_.pages.size(); ++i) {
      const Page& candidate = data_.pages[i];
      if (candidate.life != PageLife::Live || !candidate.hii || (form && candidate.form != *form)) continue;
      if (DevicePathTextOf(candidate.hii) == path) return static_cast<PageIndex>(i);
    }
    return std::nullopt;
  };
  auto holdsQuestion = [&](PageIndex target, QuestionId question) {
    for (ControlIndex index : data_.pages[target].controls) {
      const Control& candidate = data_.controls[index];
      if (candidate.question == question && IfrIsQuestion(candidate.op.opcode())) return true;
    }
    return false;
  };

  if (op->size() == kRef5Size && control.width == kReferenceWidth) {
    const HiiRef target = ReadAt<HiiRef>(control.standardDefault, 0).ValueOr(HiiRef{});
    std::optional<PageIndex> found;
    const String path = target.devicePath ? parts_.paths.StringOf(control.hii, target.devicePath) : String{};
    if (!path.empty()) {
      found = pageOfDriver(path, target.formId);
    } else if (target.formSetGuid != Guid{}) {
      found = PageFind(target.formSetGuid, target.formId);
    }
    if (found && holdsQuestion(*found, target.questionId)) {
      control.destinationPage = *found;
      control.refQuestion = target.questionId;
    } else {
      control.destinationPage = pageIndex;
      control.refQuestion = 0;
    }
    return EFI_SUCCESS;
  }

  if (op->size() >= kRef2MinimumSize) control.refQuestion = op->U16(kRefQuestionIdAt);
  const FormId form = op->U16(kRefFormIdAt);
  if (op->size() >= kRef3MinimumSize) {
    const Guid formSet = op->GuidAt(kRefFormSetAt);
    if (formSet != Guid{}) {
      if (const std::optional<PageIndex> target = PageFind(formSet, form)) {
        control.destinationPage = *target;
        data_.pages[*target].parent = pageIndex;
      } else if (op->size() < kRef4MinimumSize) {
        if (const std::optional<PageIndex> own = PageFind(ownFormSet, form)) control.destinationPage = *own;
      }
    }
  }
  if (op->size() >= kRef4MinimumSize) {
    const StringId pathId = op->U16(kRefDevicePathAt);
    const String path = pathId ? parts_.paths.StringOf(control.hii, pathId) : String{};
    if (!path.empty()) control.destinationPage = pageOfDriver(path, std::nullopt).value_or(pageIndex);
  }
  return EFI_SUCCESS;
}
