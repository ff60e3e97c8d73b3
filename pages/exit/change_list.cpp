/*
 * Walks the setup pages and turns their questions into text lines, either the settings that differ
 * from an earlier copy of the variables or every setting with its current value. One builder does
 * both: it filters pages, then questions, reads the value bytes, and words them by the type of
 * question. Whether an earlier copy was passed in selects the mode, and with it the page filter
 * and the line format. Values are compared as the texts the user would see, not as raw bytes.
 */
#include "pages/exit/change_list.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/setup_engine.h"
#include "forms/parser/ifr_accessors.h"
#include "forms/text/text_screen.h"
#include "gui/nodes/control_nodes.h"
#include "uefi/format.h"
#include "uefi/system_table.h"

namespace {

// Pages that show values which the user does not set, or which a change list would only repeat.
constexpr FormId kChangeLogSkipForms[] = {10083, 10005, 10082, 10039, 10025, 10022, 10023, 10024, 10262, 10278, 10278};
// The one page of an outside form set's top form that is looked at all the same.
constexpr FormId kListedOutsideForm = 0x7000;
// Option values are compared on their first 8 bytes; a value is read into a 16-byte buffer.
constexpr size_t kOptionValueBuffer = 16;
// Numbers are handled as 64 bits, so a wider question is cut to its first 8 bytes.
constexpr size_t kNumberBuffer = 8;

// The settings list skips these pages, and looks only at the board's main form set.
constexpr FormId kSettingsListSkipForms[] = {10083, 10005, 10082, 10039, 10025, 10022, 10023,
                                             10024, 10262, 10278, 10027, 10028, 10505};

// The page filter of the settings list. It is stricter than PageExamined: it drops every page
// flagged outsideTop and accepts only the first of the two form sets. The index is checked against
// formSets before it is used.
bool PageListed(const SetupData& data, const Page& page) {
  if (page.hii == nullptr || page.form == 0 || page.flags.outsideTop) return false;
  if (page.formSet >= data.formSets.size() || data.formSets[page.formSet].guid != kChangeLogFormSets[0]) return false;
  return std::ranges::find(kSettingsListSkipForms, page.form) == std::end(kSettingsListSkipForms);
}

// The page filter of the change list. The exception for kListedOutsideForm lifts only the
// outsideTop test; such a page must still belong to one of the two form sets and be absent from
// the skip list.
bool PageExamined(const SetupData& data, const Page& page) {
  if (page.hii == nullptr || page.form == 0) return false;
  if (page.flags.outsideTop && page.form != kListedOutsideForm) return false;
  if (page.formSet >= data.formSets.size()) return false;
  if (std::ranges::find(kChangeLogFormSets, data.formSets[page.formSet].guid) == std::end(kChangeLogFormSets)) {
    return false;
  }
  return std::ranges::find(kChangeLogSkipForms, page.form) == std::end(kChangeLogSkipForms);
}

bool ListedType(ControlType type) {
  return type == ControlType::PopupSel || type == ControlType::Checkbox || type == ControlType::Numeric ||
         type == ControlType::String;
}

// Strips blanks at both ends, so "  Fast Boot " gives "Fast Boot". A prompt of blanks alone ends
// up empty.
String TrimmedPrompt(String prompt) {
  while (!prompt.empty() && prompt.back() == u' ') prompt.pop_back();
  StrTrimLeadingBlanks(prompt, prompt.size());
  return prompt;
}

// The value bytes of a question, current and as setup was entered; what lies outside a buffer reads as zero.
class ValueReader {
 public:
  ValueReader(SetupEngine& engine, std::span<const std::vector<uint8_t>> previous)
      : engine_(engine), previous_(previous) {}

  // The buffer is cleared again after a failure, so bytes that the failed read may have left
  // behind are not taken for a value.
  void Current(const Control& control, uint16_t offset, MutableBytes out) {
    std::ranges::fill(out, 0);
    if (Failed(engine_.variableCache().VarCacheGetValue(control.variable, offset, out))) std::ranges::fill(out, 0);
  }
  // A missing buffer or an offset past its end leaves zeros, and a value that runs over the end is
  // copied in part: with a 10-byte copy, offset 8 and 4 bytes wanted, 2 are copied and 2 stay
  // zero.
  void Previous(const Control& control, uint16_t offset, MutableBytes out) const {
    std::ranges::fill(out, 0);
    if (control.variable >= previous_.size()) return;
    const std::vector<uint8_t>& copy = previous_[control.variable];
    if (offset >= copy.size()) return;
    const size_t count = std::min(out.size(), copy.size() - offset);
    std::memcpy(out.data(), copy.data() + offset, count);
  }

 private:
  SetupEngine& engine_;
  std::span<const std::vector<uint8_t>> previous_;
};

// Reads the bytes as a little-endian number without sign extension: 34 12 gives 0x1234, and a
// single FF gives 255. Bytes past the eighth are ignored.
uint64_t Low64(Bytes value) {
  uint64_t number = 0;
  std::memcpy(&number, value.data(), std::min(value.size(), sizeof(number)));
  return number;
}

String NumberText(bool hex, uint64_t value) { return hex ? StrFormat(u"%x", value) : StrFormat(u"%d", value); }

// Joins byte pairs, low byte first, into UTF-16 units up to the first NUL. A lone last byte is
// skipped.
String UnitsText(Bytes value) {
  String text;
  for (size_t offset = 0; offset + 1 < value.size(); offset += 2) {
    const auto unit = static_cast<char16_t>(value[offset] | value[offset + 1] << 8);
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

struct ValueTexts {
  String previous;
  String current;
};

// Good for one Build, which moves the collected lines out. The engine and the previous buffers are
// held by reference and must outlive it.
class ChangeListBuilder {
 public:
  // Without `previous` the builder lists every setting with its current value.
  ChangeListBuilder(SetupEngine& engine, std::optional<std::span<const std::vector<uint8_t>>> previous)
      : engine_(engine),
        values_(engine, previous.value_or(std::span<const std::vector<uint8_t>>())),
        settingsList_(!previous) {}

  std::vector<String> Build() {
    const SetupData& data = engine_.setupData();
    for (const Page& page : data.pages) {
      if (settingsList_ ? !PageListed(data, page) : !PageExamined(data, page)) continue;
      for (const ControlIndex index : page.controls) {
        if (index < data.controls.size()) Examine(data.controls[index]);
      }
    }
    return std::move(lines_);
  }

 private:
  // Greyed questions count as shown, since the user still sees them; any other state except Normal
  // hides the question. A question without a condition skips that test.
  bool Shown(const Control& control) {
    ControlConditions& conditions = engine_.conditions();
    if (!control.condition.bytes.empty()) {
      const ControlState state = conditions.ControlEvalCondition(control);
      if (state != ControlState::Normal && state != ControlState::Greyed) return false;
    }
    // A control of a group that is shown for one value of another question.
    return conditions.CondGetCompareValue(control) == ControlConditions::kNoCompareValue;
  }

  void Examine(const Control& control) {
    // A read-only question is a reading, which moves by itself and is never the user's change.
    if (!ListedType(control.type) || control.flags.readOnly || !Shown(control)) return;
    const std::optional<ValueTexts> texts = TextsOf(control);
    // No option list could be made for the question, so it gets no line in either mode.
    if (!texts) return;
    const String prompt = TrimmedPrompt(
        engine_.strings().HiiGetStringPlatformLang(control.hii, IfrGetPrompt(control.op.bytes)).ValueOr(String()));
    if (settingsList_) {
      lines_.push_back(StrFormat(StringView(u"%s [%s]"), prompt, StrStripEscapes(texts->current)));
      return;
    }
    // Compares the wording, so a change of bytes that reads the same, such as bytes behind a
    // string's NUL, gives no line.
    if (texts->previous == texts->current) return;
    String line = ChangeLineFormat(prompt, StrStripEscapes(texts->previous), StrStripEscapes(texts->current));
    // A question that sits on several pages would repeat its line. The test is on the finished
    // text, so two questions with equal prompts and equal changes also share one line. The
    // settings list returns earlier and keeps repeats.
    if (std::ranges::find(lines_, line) == lines_.end()) lines_.push_back(std::move(line));
  }

  // Words both values of a question. In the settings list the previous one is read from an empty
  // set of buffers, comes out as zero and is not used.
  std::optional<ValueTexts> TextsOf(const Control& control) {
    const uint16_t offset = IfrGetVarOffset(control.op.bytes, engine_.setupData(), control.hii);
    const uint16_t width = IfrGetValueWidth(control.op.bytes);
    switch (control.type) {
      case ControlType::String: {
        // Room for the whole string in UTF-16 units and a NUL after it.
        std::vector<uint8_t> current(width / 2 * 2 + 2), previous(current.size());
        values_.Current(control, offset, MutableBytes(current).first(width));
        values_.Previous(control, offset, MutableBytes(previous).first(width));
        return ValueTexts{UnitsText(previous), UnitsText(current)};
      }
      case ControlType::Numeric: {
        std::array<uint8_t, kNumberBuffer> current{}, previous{};
        const size_t read = std::min<size_t>(width, kNumberBuffer);
        values_.Current(control, offset, MutableBytes(current).first(read));
        values_.Previous(control, offset, MutableBytes(previous).first(read));
        const bool hex = GuiNumericShape(control).hex;
        return ValueTexts{NumberText(hex, Low64(previous)), NumberText(hex, Low64(current))};
      }
      // ListedType has let only four types through, so what arrives here is a one-of or a
      // checkbox, both worded by their options.
      default: return OptionTexts(control, offset, width);
    }
  }

  std::optional<ValueTexts> OptionTexts(const Control& control, uint16_t offset, uint16_t width) {
    const Result<OptionList> options = IfrGetOptionList(control, engine_.engineHiiHandle(), engine_.conditions());
    if (!options) return std::nullopt;
    const size_t read = std::min<size_t>(width, kOptionValueBuffer);
    std::array<uint8_t, kOptionValueBuffer> current{}, previous{};
    values_.Current(control, offset, MutableBytes(current).first(read));
    values_.Previous(control, offset, MutableBytes(previous).first(read));
    // Finds the option whose value equals the stored one. A value that matches none takes index 0:
    // with options 0, 1 and 2, a stored 7 reads as the first option.
    const auto indexOf = [&](const std::array<uint8_t, kOptionValueBuffer>& value) -> size_t {
      if (width == 0) return 0;
      const auto found = std::ranges::find(options->values, Low64(value));
      return found == options->values.end() ? 0 : static_cast<size_t>(found - options->values.begin());
    };
    return ValueTexts{OptionText(*options, indexOf(previous)), OptionText(*options, indexOf(current))};
  }

  // Gives an empty text for an index past the tokens, which covers an empty option list, and for
  // an option without a string.
  String OptionText(const OptionList& options, size_t index) {
    constexpr StringId kNoText = 0xFFFF;
    if (index >= options.tokens.size() || options.tokens[index] == kNoText) return {};
    return engine_.strings().HiiGetStringPlatformLang(options.strings, options.tokens[index]).ValueOr(String());
  }

  SetupEngine& engine_;
  ValueReader values_;
  bool settingsList_;
  std::vector<String> lines_;
};

std::optional<Time> FirmwareClock() {
  Time time{};
  if (!gRuntime || Failed(gRuntime->GetTime(&time, nullptr))) return std::nullopt;
  return time;
}

}  // namespace

// Looks at no more than `length` units: "   ab" with length 2 loses two blanks and keeps the
// third. A length past the end is cut to the text's size, but the value returned is still the one
// passed in.
size_t StrTrimLeadingBlanks(String& text, size_t length) {
  const size_t end = std::min(length, text.size());
  size_t blanks = 0;
  while (blanks < end && text[blanks] == u' ') ++blanks;
  text.erase(0, blanks);
  return length;
}

// Passing a span, even an empty one, selects the change mode; values missing from it compare as
// zero.
std::vector<String> ChangeListBuild(SetupEngine& engine, std::span<const std::vector<uint8_t>> previous) {
  return ChangeListBuilder(engine, previous).Build();
}

std::vector<String> ChangeLogBuild(ChangeLogText& log, SetupEngine& engine,
                                   std::span<const std::vector<uint8_t>> previous) {
  std::vector<String> lines = ChangeListBuild(engine, previous);
  // The log is rebuilt even when nothing changed, so it does not keep an earlier list. The clock
  // is read only when there are lines to stamp, and a failed read passes no time.
  log.Rebuild(lines, lines.empty() ? std::nullopt : FirmwareClock());
  return lines;
}

std::vector<String> SettingsListBuild(SetupEngine& engine) { return ChangeListBuilder(engine, std::nullopt).Build(); }
