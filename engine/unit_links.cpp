#include "engine/unit_links.h"

#include <algorithm>

#include "uefi/debug.h"
#include "uefi/simple_text_input.h"
#include "uefi/system_table.h"

Status FormTableUpdates::HiiParseAllFormSets() {
  const Status status = parser_.HiiParseAllFormSets();
  questions_.Invalidate();
  return status;
}

Status FormTableUpdates::HiiNotifyQueueRun() {
  const std::vector<PackageNotice>& notices = parser_.notifications().notices();
  const bool listsGone = std::any_of(notices.begin(), notices.end(), [](const PackageNotice& notice) {
    return notice.change == PackageChange::Removed || notice.change == PackageChange::Added;
  });
  const Status status = pages_.HiiNotifyQueueRun();
  questions_.Invalidate();
  if (listsGone) expressions_.ForgetScratchStrings();
  return status;
}

std::vector<OptionRecord> BootOptionRecords::Options(OptionKind kind) const {
  std::vector<OptionRecord> records;
  for (const BootOption& option : Array(kind)) records.push_back({option.number, option.attributes, option.legacy()});
  return records;
}

void BootOptionRecords::SetAttributes(OptionKind kind, uint16_t number, uint32_t attributes) {
  BootOption* option = kind == OptionKind::Boot ? options_.BootOptionFind(number) : options_.DriverOptionFind(number);
  if (option) option->attributes = attributes;
}

bool BootOptionRecords::Remove(OptionKind kind, uint16_t number) {
  std::vector<BootOption>& options = Array(kind);
  const auto found =
      std::find_if(options.begin(), options.end(), [&](const BootOption& o) { return o.number == number; });
  if (found == options.end()) return false;
  removed_.push_back({kind, static_cast<size_t>(found - options.begin()), std::move(*found)});
  options.erase(found);
  return true;
}

void BootOptionRecords::RestoreRemoved() {
  // Latest first, so that every option goes back to the place it was taken from.
  for (auto removed = removed_.rbegin(); removed != removed_.rend(); ++removed) {
    std::vector<BootOption>& options = Array(removed->kind);
    const size_t position = std::min(removed->position, options.size());
    options.insert(options.begin() + static_cast<std::ptrdiff_t>(position), std::move(removed->option));
  }
  removed_.clear();
}

void EngineCommitForms::ShowMessage(StringView title, StringView message) {
  DebugPrint("SetupUi: %s: %s", String(title), String(message));
}

void ParserSendForm::ShowMessage(StringView title, StringView message) {
  DebugPrint("SetupUi: %s: %s", String(title), String(message));
}

Status ParserSendForm::GuiSetupRun() {
  if (!browser_) return EFI_NOT_READY;
  // A driver's form is setup too: the user level may not open it, even when the prompt has only just granted it.
  TRY(passwords_.SetupEntryAuthorize());
  // Without a graphical setup there is nothing that could show the forms.
  if (!post_.setup) return EFI_UNSUPPORTED;
  parser_.SendFormScopeSet(SendFormScope{browser_->AcceptedHandles(), browser_->FormSetFilter()});
  const Status status = post_.setup->GuiSetupRun();
  parser_.SendFormScopeSet(std::nullopt);
  return status;
}

void ParserSendForm::ConsoleInputReset() {
  // Keys typed before the forms came up are not theirs.
  if (SimpleTextInputProtocol* input = gSystem ? gSystem->conIn : nullptr) input->Reset(input, false);
}

void CacheQuestionRefresh::QuestionRefreshed(ControlIndex control) {
  if (!reload_ || control >= data_.controls.size()) return;
  const Status status = reload_->ControlReloadValue(data_.controls[control]);
  if (Failed(status)) {
    DebugPrint("SetupUi: control %u could not be refreshed: %r", control, status);
    return;
  }
  marks_.MarkPageForRedraw();
}
