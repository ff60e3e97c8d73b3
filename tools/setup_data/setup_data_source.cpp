/*
 * Reads the setup data source line by line and fills the tables of CompiledSetupData. Each line is
 * split into words and fields, and its first word picks the method that checks it and appends its
 * record. Indices are positions in the tables, so the order of lines matters: a GUID's name comes
 * before its use, and a page before its controls. Errors are collected with their line numbers and
 * parsing goes on, so one run shows many of them. References between tables are checked once all
 * lines are read, and the data is meant for use only when there are no errors.
 */
#include "tools/setup_data/setup_data_source.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <optional>

#include "uefi/format.h"
#include "uefi/text.h"

namespace setup_data {

namespace {

constexpr std::string_view kReserved = "reserved";
constexpr size_t kGuidTextLength = 36;

// The words of a line: leading words, then name=value fields (a value may be quoted).
struct Line {
  std::vector<std::string_view> words;
  std::vector<std::pair<std::string_view, std::string>> fields;
};

// Drops the carriage return as well, so lines that end in CR LF read like those that end in LF.
std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Takes one token a turn. In `page 3 title = "A b"`, page and 3 are followed by no '=', so they
// are words; title is followed by one, even across a space, so it is a field with the value A b. A
// blank or comment line gives a Line without words.
std::optional<Line> SplitLine(std::string_view text, std::string& error) {
  Line line;
  while (!(text = Trim(text)).empty()) {
    // Tested only where a token starts, so a '#' inside a word, a value or quotes is kept as text.
    if (text[0] == '#') break;
    const size_t end = text.find_first_of(" \t=");
    const std::string_view word = text.substr(0, end);
    text = Trim(end == std::string_view::npos ? std::string_view{} : text.substr(end));
    if (text.empty() || text[0] != '=') {
      // Words are told apart by position, so they must all come before the first field.
      if (!line.fields.empty()) {
        error = "a word after the fields: " + std::string(word);
        return std::nullopt;
      }
      line.words.push_back(word);
      continue;
    }
    text = Trim(text.substr(1));
    std::string value;
    if (!text.empty() && text[0] == '"') {
      const size_t close = text.find('"', 1);
      if (close == std::string_view::npos) {
        error = "a quote that is not closed";
        return std::nullopt;
      }
      // There are no escapes: the value ends at the next quote and cannot hold one itself.
      value = std::string(text.substr(1, close - 1));
      text.remove_prefix(close + 1);
    } else {
      const size_t valueEnd = text.find_first_of(" \t");
      value = std::string(text.substr(0, valueEnd));
      text = valueEnd == std::string_view::npos ? std::string_view{} : text.substr(valueEnd);
    }
    line.fields.emplace_back(word, std::move(value));
  }
  return line;
}

// Accepts decimal or 0x-prefixed hexadecimal, so 0x10 gives 16 and 10 gives 10. A sign, an
// overflow of 64 bits or a lone 0x gives nullopt.
std::optional<uint64_t> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character it cannot use, so the end must be compared:
  // 12ab would otherwise pass as 12.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<Guid> ParseGuidText(std::string_view text) {
  if (text.size() != kGuidTextLength) return std::nullopt;
  // Reads digits in written order, highest first. The longest field has 8 digits, so the value
  // cannot overflow and the casts below lose nothing.
  const auto number = [&](size_t at, size_t digits) -> std::optional<uint64_t> {
    uint64_t value = 0;
    for (size_t i = at; i < at + digits; ++i) {
      const int digit = HexDigitValue(static_cast<char32_t>(text[i]));
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
  };
  for (const size_t dash : {8, 13, 18, 23}) {
    if (text[dash] != '-') return std::nullopt;
  }
  const auto data1 = number(0, 8), data2 = number(9, 4), data3 = number(14, 4);
  if (!data1 || !data2 || !data3) return std::nullopt;
  Guid guid{static_cast<uint32_t>(*data1), static_cast<uint16_t>(*data2), static_cast<uint16_t>(*data3), {}};
  // Where each of the last eight bytes starts: two in the group after the dash at 18, then six
  // after the dash at 23, which is why 21 is followed by 24.
  constexpr size_t kTailStarts[] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (size_t i = 0; i < guid.data4.size(); ++i) {
    const auto byte = number(kTailStarts[i], 2);
    if (!byte) return std::nullopt;
    guid.data4[i] = static_cast<uint8_t>(*byte);
  }
  return guid;
}

// Bytes stand in written order: 0A1b gives 0x0A, 0x1B. Empty text gives an empty list, which is
// not a failure; an odd number of digits is one.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(static_cast<char32_t>(text[i]));
    const int low = HexDigitValue(static_cast<char32_t>(text[i + 1]));
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return bytes;
}

struct FlagName {
  std::string_view name;
  uint32_t bit;
};

const std::map<std::string_view, ControlType, std::less<>> kControlTypes = {
    {"submenu", ControlType::Submenu},   {"compiled-submenu", ControlType::CompiledSubmenu},
    {"text", ControlType::Text},         {"subtitle", ControlType::Subtitle},
    {"checkbox", ControlType::Checkbox}, {"one-of", ControlType::PopupSel},
    {"numeric", ControlType::Numeric},   {"string", ControlType::String},
    {"action", ControlType::Action},
};

class Parser {
 public:
  // A last line without a newline is read like the others. Meant to run once on a Parser, as it
  // moves the result out at the end.
  SourceResult Run(std::string_view text) {
    uint32_t number = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      line_ = ++number;
      std::string error;
      const std::optional<Line> split = SplitLine(line, error);
      if (!split) {
        // A line that cannot be split is reported and skipped; the lines after it are still read.
        Error(error);
      } else if (!split->words.empty()) {
        Record(*split);
      }
    }
    Finish();
    return std::move(result_);
  }

 private:
  void Error(std::string message) { result_.errors.push_back({line_, std::move(message)}); }

  // A declared name is tried before the literal form. There is a single pass, so a name is known
  // only to the lines below its guid line. The error is recorded here, and callers go on with a
  // GUID of zeros.
  std::optional<Guid> GuidOf(std::string_view word) {
    if (const auto named = guids_.find(word); named != guids_.end()) return named->second;
    if (auto guid = ParseGuidText(word)) return guid;
    Error("not a GUID or a GUID's name: " + std::string(word));
    return std::nullopt;
  }

  // Takes the fields that a record knows; any other field is an error.
  class Fields {
   public:
    Fields(Parser& parser, const Line& line) : parser_(parser), line_(line) {}
    // Runs when the record's method returns, and reports each field that was not asked for by
    // then. A method must therefore ask for all the fields it knows, even if the record turns out
    // to be bad, or good fields would be called unknown.
    ~Fields() {
      for (const auto& [name, value] : line_.fields) {
        if (std::find(used_.begin(), used_.end(), name) == used_.end()) {
          parser_.Error("unknown field " + std::string(name));
        }
      }
    }

    const std::string* Text(std::string_view name) {
      // Noted even when the field is absent. If a line has the name twice, the first value is
      // returned.
      used_.push_back(name);
      for (const auto& [field, value] : line_.fields) {
        if (field == name) return &value;
      }
      return nullptr;
    }

    // Gives nullopt both for an absent field and for a bad one, but records an error for a bad
    // one, or for an absent one that is required.
    template <typename T>
    std::optional<T> Number(std::string_view name, bool required = false) {
      const std::string* text = Text(name);
      if (!text) {
        if (required) parser_.Error("missing field " + std::string(name));
        return std::nullopt;
      }
      const std::optional<uint64_t> value = ParseNumber(*text);
      // The test against the width of T comes before the cast: 70000 for a uint16_t is an error
      // here, where the cast alone would turn it into 4464.
      if (!value || *value > std::numeric_limits<T>::max()) {
        parser_.Error("not a number of its width: " + std::string(name) + "=" + *text);
        return std::nullopt;
      }
      return static_cast<T>(*value);
    }

    template <typename T>
    T NumberOr(std::string_view name, T fallback) {
      return Number<T>(name).value_or(fallback);
    }

    // Splits at commas without trimming, so in "efi, cache-only" the second flag starts with a
    // space and is unknown. An absent or empty field gives no flags.
    std::vector<std::string_view> Flags(std::string_view name, std::initializer_list<std::string_view> known) {
      std::vector<std::string_view> flags;
      const std::string* text = Text(name);
      if (!text) return flags;
      std::string_view rest = *text;
      while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view flag = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (std::find(known.begin(), known.end(), flag) == known.end()) {
          parser_.Error("unknown flag " + std::string(flag));
        } else {
          flags.push_back(flag);
        }
      }
      return flags;
    }

   private:
    Parser& parser_;
    const Line& line_;
    std::vector<std::string_view> used_;
  };

  static bool Has(const std::vector<std::string_view>& flags, std::string_view flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
  }

  bool Words(const Line& line, size_t count, std::string_view shape) {
    if (line.words.size() == count) return true;
    Error("expected: " + std::string(shape));
    return false;
  }

  // Indices are limited to 16 bits here, whatever table they are for.
  std::optional<uint32_t> IndexWord(std::string_view word) {
    const std::optional<uint64_t> index = ParseNumber(word);
    if (!index || *index > UINT16_MAX) {
      Error("not an index: " + std::string(word));
      return std::nullopt;
    }
    return static_cast<uint32_t>(*index);
  }

  void Record(const Line& line) {
    const std::string_view kind = line.words[0];
    if (kind == "guid") return GuidName(line);
    if (kind == "engine-form-set") return EngineFormSet(line);
    if (kind == "screen-text") return ScreenTextRecord(line);
    if (kind == "form-set") return FormSet(line);
    if (kind == "variable") return VariableLine(line);
    if (kind == "variables") return VariableRange(line);
    if (kind == "special") return Special(line);
    if (kind == "page") return PageLine(line);
    if (kind == "blank") return Blank(line);
    if (kind == "control") return ControlLine(line);
    Error("unknown record " + std::string(kind));
  }

  void GuidName(const Line& line) {
    // guid <Name> = <GUID>: the '=' makes the GUID a field named after the GUID's name.
    if (line.words.size() != 1 || line.fields.size() != 1) return Error("expected: guid <Name> = <GUID>");
    const auto& [name, text] = line.fields[0];
    const std::optional<Guid> guid = ParseGuidText(text);
    if (!guid) return Error("not a GUID: " + text);
    // emplace keeps the first GUID of a name, so later lines go on with that one.
    if (!guids_.emplace(std::string(name), *guid).second) Error("a GUID name used twice: " + std::string(name));
  }

  void EngineFormSet(const Line& line) {
    if (!Words(line, 2, "engine-form-set <GUID>")) return;
    if (const auto guid = GuidOf(line.words[1])) result_.data.engineFormSet = *guid;
    // Set even when the GUID is bad, so that Finish does not also report the line as missing.
    engineFormSetSeen_ = true;
  }

  void ScreenTextRecord(const Line& line) {
    if (!Words(line, 1, "screen-text title=<id> second-line=<id>")) return;
    Fields fields(*this, line);
    result_.data.screenText = {.title = fields.NumberOr<uint16_t>("title", 0),
                               .secondLine = fields.NumberOr<uint16_t>("second-line", 0)};
  }

  void FormSet(const Line& line) {
    if (!Words(line, 2, "form-set <GUID> class=<n> subclass=<n>")) return;
    Fields fields(*this, line);
    const std::optional<Guid> guid = GuidOf(line.words[1]);
    FormSetRecord record{.guid = guid.value_or(Guid{}),
                         .classId = fields.NumberOr<uint16_t>("class", 0),
                         .subclass = fields.NumberOr<uint16_t>("subclass", 0)};
    const std::optional<uint32_t> length = fields.Number<uint32_t>("package-length");
    // The first form set is the engine's own and has no length. This test must come before the
    // record is appended below.
    if (result_.data.formSets.empty()) {
      if (length) Error("the engine's own form set has no package length");
    } else {
      if (!length) Error("missing field package-length");
      // A missing length is stored as 0 to keep the tables in step: the length at i belongs to
      // form set i + 1, so three form sets have two lengths.
      result_.data.packageLengths.push_back(length.value_or(0));
    }
    result_.data.formSets.push_back(record);
  }

  // Keeps each table dense, with a record's written index equal to its position. With three
  // variables read, only index 3 is accepted; variable 5 is reported and not stored, and so the
  // next line is still expected to be 3.
  bool NextIndex(uint32_t index, size_t expected, std::string_view what) {
    if (index == expected) return true;
    Error(std::string(what) + " " + std::to_string(index) + " where " + std::to_string(expected) + " comes next");
    return false;
  }

  // Fills a place in the table so that later variables keep their indices.
  static VariableRecord ReservedVariable() { return {.flags = {.neverWritten = true, .cacheOnly = true}}; }

  void VariableLine(const Line& line) {
    if (line.words.size() == 3 && line.words[2] == kReserved) {
      const std::optional<uint32_t> index = IndexWord(line.words[1]);
      if (index && NextIndex(*index, result_.data.variables.size(), "variable")) {
        result_.data.variables.push_back(ReservedVariable());
      }
      return;
    }
    if (!Words(line, 4, "variable <index> <name> <GUID> [size=<n>] [attributes=<n>] [flags=...]")) return;
    Fields fields(*this, line);
    const std::optional<uint32_t> index = IndexWord(line.words[1]);
    const String name = ToUtf16(line.words[2]);
    // A name of exactly kVariableNameLength units is refused too.
    if (name.size() >= kVariableNameLength) Error("a variable name longer than the record holds");
    const std::optional<Guid> guid = GuidOf(line.words[3]);
    const auto flags = fields.Flags("flags", {"cache-only", "never-written", "efi", "name-value"});
    VariableRecord variable{.vendor = guid.value_or(Guid{}),
                            .name = name,
                            .attributes = fields.NumberOr<uint32_t>("attributes", 0),
                            .storeId = fields.NumberOr<uint16_t>("store", 0),
                            .flags = {.neverWritten = Has(flags, "never-written"),
                                      .cacheOnly = Has(flags, "cache-only"),
                                      .efiVarStore = Has(flags, "efi"),
                                      .nameValue = Has(flags, "name-value")},
                            .size = fields.NumberOr<uint16_t>("size", 0)};
    // Comes after the other checks, so a line with a bad index still has its other errors
    // reported.
    if (index && NextIndex(*index, result_.data.variables.size(), "variable")) {
      result_.data.variables.push_back(std::move(variable));
    }
  }

  void VariableRange(const Line& line) {
    if (!Words(line, 3, "variables <first>-<last> reserved") || line.words[2] != kReserved) return;
    const std::string_view range = line.words[1];
    const size_t dash = range.find('-');
    const std::optional<uint32_t> first = IndexWord(range.substr(0, dash));
    // Without a dash, first is the whole word and last stays empty, which the next test reports.
    const std::optional<uint32_t> last =
        dash == std::string_view::npos ? std::nullopt : IndexWord(range.substr(dash + 1));
    if (!first || !last || *last < *first) return Error("not a range of indices: " + std::string(range));
    if (!NextIndex(*first, result_.data.variables.size(), "variable")) return;
    // Both ends are included: 4-7 adds four records. The 32-bit counter matters, as a 16-bit one
    // would wrap at a last index of 65535 and never end.
    for (uint32_t index = *first; index <= *last; ++index) result_.data.variables.push_back(ReservedVariable());
  }

  void Special(const Line& line) {
    if (!Words(line, 2, "special <GUID> action=<n> [flags=...] [text=\"...\"]")) return;
    Fields fields(*this, line);
    const std::optional<Guid> guid = GuidOf(line.words[1]);
    const auto flags = fields.Flags("flags", {"runs-action", "boot-file", "boot-paths", "call-driver"});
    const std::string* text = fields.Text("text");
    SpecialRecord special{.guid = guid.value_or(Guid{}),
                          .text = text ? ToUtf16(*text) : String{},
                          .flags = (Has(flags, "runs-action") ? special_record::kRunsAction : 0) |
                                   (Has(flags, "boot-file") ? special_record::kBootFirmwareFile : 0) |
                                   (Has(flags, "boot-paths") ? special_record::kBootListedPaths : 0) |
                                   (Has(flags, "call-driver") ? special_record::kCallDriverBeforeExpanding : 0),
                          .actionCode = fields.Number<uint32_t>("action", true).value_or(0)};
    // As with variable names, a text that reaches the limit is already too long.
    if (special.text.size() >= kSpecialRecordTextLength) Error("a special record's text longer than it holds");
    result_.data.specialRecords.push_back(std::move(special));
  }

  void PageLine(const Line& line) {
    if (!Words(line, 2, "page <index> form-set=<n> form=<id> [title=<id>] [parent=<index>] [flags=...]")) return;
    Fields fields(*this, line);
    const std::optional<uint32_t> index = IndexWord(line.words[1]);
    const auto flags = fields.Flags("flags", {"off-top-level", "modal"});
    // The form set and parent are stored unchecked, since they may name records further down;
    // Finish checks them.
    Page page{.formSet = fields.Number<FormSetIndex>("form-set", true).value_or(0),
              .form = fields.Number<FormId>("form", true).value_or(0),
              .title = fields.NumberOr<StringId>("title", 0),
              .index = static_cast<PageIndex>(index.value_or(0)),
              .parent = fields.NumberOr<PageIndex>("parent", kRootPage),
              .flags = {.offTopLevel = Has(flags, "off-top-level"), .modal = Has(flags, "modal")}};
    if (index && NextIndex(*index, result_.data.pages.size(), "page")) result_.data.pages.push_back(std::move(page));
  }

  // The page that the latest accepted page line added. The pointer is into the vector, so it holds
  // only until another page is appended.
  Page* CurrentPage() {
    if (result_.data.pages.empty()) Error("a page's line before any page");
    return result_.data.pages.empty() ? nullptr : &result_.data.pages.back();
  }

  void Blank(const Line& line) {
    if (!Words(line, 1, "blank")) return;
    // A blank is stored as control index 0, the same as a reference to the first control. Finish
    // therefore demands at least one control when a blank is used.
    if (Page* page = CurrentPage()) page->controls.push_back(0);
    blankUsed_ = true;
  }

  void ControlLine(const Line& line) {
    if (!Words(line, 2, "control <type> [field=value ...]")) return;
    Page* page = CurrentPage();
    // Made even when there is no page, so the line's fields are still checked; the control is
    // dropped further down.
    Fields fields(*this, line);
    const auto type = kControlTypes.find(line.words[1]);
    if (type == kControlTypes.end()) Error("unknown control type " + std::string(line.words[1]));
    const auto flags = fields.Flags("flags", {"callback", "read-only", "reset"});
    Control control{.variable = fields.NumberOr<VariableIndex>("variable", 0),
                    .question = fields.NumberOr<QuestionId>("question", 0),
                    .type = type == kControlTypes.end() ? ControlType::None : type->second,
                    .page = page ? page->index : PageIndex{0},
                    .destinationPage = fields.NumberOr<PageIndex>("destination", kNoPage),
                    .flags = {.resetRequired = Has(flags, "reset"),
                              .readOnly = Has(flags, "read-only"),
                              .callback = Has(flags, "callback")},
                    .prompt = fields.NumberOr<StringId>("prompt", 0),
                    .help = fields.NumberOr<StringId>("help", 0),
                    .width = fields.NumberOr<uint16_t>("width", 0)};
    // Both defaults are written as hexadecimal bytes and must match the width: with width=2,
    // standard=0100 gives 0x01, 0x00. An absent or empty default becomes as many zero bytes as the
    // width.
    for (const auto& [name, target] :
         {std::pair{"standard", &control.standardDefault}, std::pair{"manufacturing", &control.manufacturingDefault}}) {
      const std::string* text = fields.Text(name);
      std::optional<std::vector<uint8_t>> bytes = text ? ParseHexBytes(*text) : std::vector<uint8_t>{};
      if (!bytes) {
        Error(std::string("not hexadecimal bytes: ") + name);
      } else if (!bytes->empty() && bytes->size() != control.width) {
        Error(std::string(name) + " does not have the control's width");
      }
      bytes->resize(control.width);
      *target = std::move(*bytes);
    }
    if (!page) return;
    // The size before the append is the index that the control is about to get, so this line must
    // stay ahead of the push_back. The page lists its controls by these indices, in source order.
    page->controls.push_back(static_cast<ControlIndex>(result_.data.controls.size()));
    result_.data.controls.push_back(std::move(control));
  }

  // Checks what can be known only at the end: tables that must not be empty, and references that
  // may point forward. Its errors carry the number of the last line, as line_ still holds it.
  void Finish() {
    CompiledSetupData& data = result_.data;
    if (!engineFormSetSeen_) Error("there is no engine-form-set line");
    if (data.formSets.empty()) Error("there is no form-set line");
    if (data.pages.empty()) Error("there is no root page");
    if (data.variables.empty()) Error("there is no variable");
    if (blankUsed_ && data.controls.empty()) Error("a blank names the first control, and there is none");
    for (const Page& page : data.pages) {
      if (page.formSet >= data.formSets.size()) Error(StrFormat("page %u names form set %u", page.index, page.formSet));
      if (page.parent >= data.pages.size()) Error(StrFormat("page %u has no parent %u", page.index, page.parent));
    }
    for (const Control& control : data.controls) {
      // kNoPage stands for a control that leads nowhere, so it is exempt from the range check.
      if (control.destinationPage != kNoPage && control.destinationPage >= data.pages.size()) {
        Error(StrFormat("a control of page %u leads to page %u, which does not exist", control.page,
                        control.destinationPage));
      }
      // The variable field defaults to 0, so a control that names none passes as a reference to
      // the first variable.
      if (control.variable >= data.variables.size()) {
        Error(StrFormat("a control of page %u names variable %u", control.page, control.variable));
      }
    }
  }

  SourceResult result_;
  // The keys are copies, and std::less<> lets GuidOf search with a string_view without building a
  // string.
  std::map<std::string, Guid, std::less<>> guids_;
  uint32_t line_ = 0;
  bool engineFormSetSeen_ = false;
  bool blankUsed_ = false;
};

}  // namespace

SourceResult SetupDataSourceParse(std::string_view text) { return Parser().Run(text); }

}  // namespace setup_data
