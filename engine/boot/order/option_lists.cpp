#include "engine/boot/order/option_lists.h"

#include <algorithm>
#include <iterator>

#include "engine/variables/legacy_dev_order.h"
#include "forms/parser/ifr_walk.h"
#include "resources/setup_strings.h"

namespace {

// A ONE_OF_OPTION op: its text at 2, its flags at 4, its type at 5 and its value from 6.
constexpr size_t kOptionTextOffset = 2;
constexpr size_t kOptionFlagsOffset = 4;
constexpr size_t kOptionValueOffset = 6;
constexpr size_t kOptionMinimumSize = kOptionValueOffset + sizeof(uint16_t);
constexpr uint8_t kOptionFlags = 0x01;
constexpr uint8_t kDefaultOptionFlags = 0x11;
// The room that growing the control's ops makes for each op.
constexpr size_t kLargestOption = 28;
constexpr uint8_t kEndOp[] = {static_cast<uint8_t>(hii::IfrOp::End), 2};
// The option of a deletion row that is always shown and deletes nothing.
constexpr size_t kDeleteNothingOption = 0;

// A question op's prompt at 2 and, for the questions that have a store, its variable offset at 10.
constexpr size_t kQuestionPromptOffset = 2;
constexpr size_t kQuestionVarOffset = 10;
constexpr uint8_t kPromptQuestions[] = {0x05, 0x06, 0x07, 0x08, 0x0F, 0x1A, 0x1B, 0x1C, 0x23};

}  // namespace

Result<MutableBytes> OrderOptionLists::OptionsWrite(Control& control, std::span<const Option> options,
                                                    std::optional<size_t> defaultIndex) {
  const IfrOpView question = TRY(IfrOpAt(control.op.bytes, 0));
  const Result<IfrOpView> found = IfrOpAt(control.op.bytes, question.size());
  if (!found || found->code() != hii::IfrOp::OneOfOption || found->size() < kOptionMinimumSize ||
      found->size() > kLargestOption) {
    return EFI_NOT_FOUND;
  }
  // Taken before the ops move: growing leaves only the question op in the new buffer.
  std::vector<uint8_t> option(found->bytes.begin(), found->bytes.end());
  option[1] &= static_cast<uint8_t>(~hii::kIfrScopeBit);
  const MutableBytes room = TRY(needs_.ControlOpsGrow(options.size() + 1, control));
  size_t at = question.size();
  for (size_t i = 0; i < options.size(); ++i) {
    const MutableBytes copy = room.subspan(at, option.size());
    BytesCopy(copy, option);
    (void)WriteAt(copy, kOptionTextOffset, options[i].text);
    (void)WriteAt(copy, kOptionFlagsOffset, defaultIndex == i ? kDefaultOptionFlags : kOptionFlags);
    (void)WriteAt(copy, kOptionValueOffset, options[i].value);
    at += option.size();
  }
  BytesCopy(room.subspan(at), kEndOp);
  return room;
}

StringId OrderOptionLists::NewText(HiiHandle hii, StringView text) {
  const Result<StringId> added = needs_.StringAdd(hii, text);
  return added ? *added : kNoToken;
}

StringId OrderOptionLists::KeptText(KeptToken& kept, HiiHandle hii, StringView text) {
  if (kept.token != kNoToken && kept.hii == hii && !needs_.CacheValueChanged()) {
    const Result<String> shown = needs_.StringGet(hii, kept.token);
    if (shown && *shown == text) return kept.token;
    if (Succeeded(needs_.StringUpdate(hii, kept.token, text))) return kept.token;
  }
  kept = {hii, NewText(hii, text)};
  return kept.token;
}

StringId OrderOptionLists::DisabledText(HiiHandle hii) {
  const Result<String> text = needs_.StringGet(needs_.EngineHandle(), Str::Disabled);
  return KeptText(disabledToken_, hii, text ? StringView(*text) : StringView(u"Disabled"));
}

std::vector<OrderOptionLists::Option> OrderOptionLists::NamedOptions(OrderKind kind, HiiHandle hii) {
  const std::vector<BootOption>& array = kind == OrderKind::Boot ? options_.bootOptions() : options_.driverOptions();
  std::vector<KeptToken>& tokens = Tokens(kind);
  if (tokens.size() < array.size()) tokens.resize(array.size());
  std::vector<Option> options;
  for (size_t i = 0; i < array.size(); ++i) {
    const String* name = kind == OrderKind::Boot ? rows_.BootOptionLegacyName(array[i]) : &array[i].name;
    options.push_back({KeptText(tokens[i], hii, name ? StringView(*name) : StringView()), array[i].number});
  }
  return options;
}

Status OrderOptionLists::OrderOptionList(OrderKind kind, Control& control, uint16_t defaultIndex) {
  std::vector<Option> options = NamedOptions(kind, control.hii);
  options.push_back({DisabledText(control.hii), options_.OrderDisabledMarker(kind)});
  return OptionsWrite(control, options, defaultIndex).status();
}

Status OrderOptionLists::OptionDeleteList(OrderKind kind, Control& control) {
  // The row's own first option stays in front: it is the one shown, and choosing it deletes nothing.
  const IfrOpView question = TRY(IfrOpAt(control.op.bytes, 0));
  const IfrOpView first = TRY(IfrOpAt(control.op.bytes, question.size()));
  if (first.code() != hii::IfrOp::OneOfOption || first.size() < kOptionMinimumSize) return EFI_NOT_FOUND;
  std::vector<Option> options{{first.U16(kOptionTextOffset), first.U16(kOptionValueOffset)}};
  std::ranges::move(NamedOptions(kind, control.hii), std::back_inserter(options));
  return OptionsWrite(control, options, kDeleteNothingOption).status();
}

Status OrderOptionLists::OptionRowList(OrderKind kind, Control& control, uint16_t defaultIndex) {
  const bool boot = kind == OrderKind::Boot;
  if (control.variable == (boot ? engine_variable::kBootOrder : engine_variable::kDriverOrder))
    return OrderOptionList(kind, control, defaultIndex);
  if (control.variable == (boot ? engine_variable::kBootOptionDeleteList : engine_variable::kDriverOptionDeleteList))
    return OptionDeleteList(kind, control);
  return EFI_UNSUPPORTED;
}

Status OrderOptionLists::BootOrderOptionList(Control& control, uint16_t defaultIndex) {
  return OrderOptionList(OrderKind::Boot, control, defaultIndex);
}

Status OrderOptionLists::DriverOrderOptionList(Control& control, uint16_t defaultIndex) {
  return OrderOptionList(OrderKind::Driver, control, defaultIndex);
}

Status OrderOptionLists::LegacyGroupOrderOptionList(Control& control, uint16_t defaultIndex) {
  const BootOption* selected = legacy_.SelectedLegacyOption();
  if (!selected) return EFI_NOT_FOUND;
  std::vector<Option> options;
  for (const uint16_t index : legacy_.LegacyDeviceIndices(*selected)) {
    const std::optional<String> name = legacy_.LegacyDeviceName(index);
    // A device's name may change with its group, so it is always a new string.
    options.push_back({NewText(control.hii, name ? *name : legacy_.LegacyDeviceUnknownText()), index});
  }
  options.push_back({DisabledText(control.hii), options_.OrderDisabledMarker(OrderKind::Boot)});
  const MutableBytes op = TRY(OptionsWrite(control, options, defaultIndex));
  // Row k of the group addresses entry k of that group inside LegacyDevOrder.
  if (control.op.opcode() == static_cast<uint8_t>(hii::IfrOp::OneOf)) {
    if (const Result<uint16_t> offset = ReadAt<uint16_t>(op, kQuestionVarOffset)) {
      (void)WriteAt(op, kQuestionVarOffset,
                    static_cast<uint16_t>(*offset + selected->legacyOffset + legacy_order::kHeaderSize));
    }
  }
  return EFI_SUCCESS;
}

Status OrderOptionLists::LanguageOptionList(Control& control) {
  const HiiHandle engine = needs_.EngineHandle();
  std::vector<Option> options;
  std::vector<LanguageRecord>& languages = languages_.Languages();
  for (size_t position = 0; position < languages.size(); ++position) {
    LanguageRecord& language = languages[position];
    if (language.token == 0 || Failed(needs_.StringUpdate(engine, language.token, language.name))) {
      const StringId token = NewText(engine, language.name);
      language.token = token == kNoToken ? 0 : token;
    }
    options.push_back({language.token, static_cast<uint16_t>(position)});
  }
  const MutableBytes op = TRY(OptionsWrite(control, options, std::nullopt));

  // The options' texts are the engine's, so the question's own texts move there too.
  if (std::ranges::count(kPromptQuestions, control.op.opcode())) {
    const Result<String> prompt = needs_.StringGet(control.hii, control.prompt);
    const StringId token = NewText(engine, prompt ? StringView(*prompt) : StringView());
    if (token != kNoToken && Succeeded(WriteAt(op, kQuestionPromptOffset, token))) control.prompt = token;
  }
  const Result<String> help = needs_.StringGet(control.hii, control.help);
  const StringId helpToken = NewText(engine, help ? StringView(*help) : StringView());
  if (helpToken != kNoToken) control.help = helpToken;
  control.hii = engine;
  return EFI_SUCCESS;
}
