#include "hii/string_file.h"

#include <algorithm>
#include <map>

#include "uefi/text.h"

namespace hii {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSpaces = " \t";
constexpr char16_t kFirstSurrogate = 0xD800;
constexpr char16_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kLastStringId = UINT16_MAX;
constexpr int kDecimalBase = 10;
constexpr size_t kMaxIdDigits = 5;

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(static_cast<unsigned char>(c)); }

bool IsName(std::string_view text) {
  return !text.empty() && IsNameStart(text.front()) && std::all_of(text.begin(), text.end(), IsNameChar);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class LineParser {
 public:
  LineParser(const StringFile& file, uint32_t line, std::vector<Diagnostic>& diagnostics)
      : file_(file), line_(line), diagnostics_(diagnostics) {}

  void Report(std::string message) { diagnostics_.push_back({file_.path, line_, std::move(message)}); }

  // The name and the fixed id, when there is one: `Name` or `Name [12]`.
  bool ParseLeft(std::string_view left, StringDefinition& definition) {
    std::string_view name = left;
    const size_t bracket = left.find('[');
    if (bracket != std::string_view::npos) {
      name = Trim(left.substr(0, bracket));
      const std::string_view rest = left.substr(bracket + 1);
      const size_t close = rest.find(']');
      if (close == std::string_view::npos || !Trim(rest.substr(close + 1)).empty()) {
        Report("expected a string id in brackets after the name");
        return false;
      }
      const std::string_view digits = Trim(rest.substr(0, close));
      const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return IsDigit(static_cast<unsigned char>(c));
      });
      uint32_t id = 0;
      if (allDigits && digits.size() <= kMaxIdDigits) {
        for (const char c : digits) id = id * kDecimalBase + static_cast<uint32_t>(c - '0');
      }
      if (!allDigits || id == 0 || id > kLastStringId) {
        Report("a string id is a number from 1 to 65535, not " + Quoted(digits));
        return false;
      }
      definition.fixedId = static_cast<StringId>(id);
    }
    if (!IsName(name)) {
      Report(Quoted(name) + " is not a name: letters, digits and underscores, not starting with a digit");
      return false;
    }
    definition.name = std::string(name);
    return true;
  }

  // The text, with its quotes removed and its escapes replaced.
  bool ParseRight(std::string_view right, StringDefinition& definition) {
    const bool quoted = !right.empty() && right.front() == '"';
    if (quoted) right.remove_prefix(1);
    bool closed = false;
    std::string text;
    for (size_t i = 0; i < right.size(); ++i) {
      const char c = right[i];
      if (quoted && c == '"') {
        if (i + 1 != right.size()) {
          Report("a quote inside a quoted text is written \\\"");
          return false;
        }
        closed = true;
        break;
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      const char escaped = i + 1 < right.size() ? right[++i] : '\0';
      switch (escaped) {
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        default:
          Report("unknown escape \\" + std::string(1, escaped) + "; the escapes are \\n, \\r, \\t, \\\" and \\\\");
          return false;
      }
    }
    if (quoted && !closed) {
      Report("a quoted text ends with a quote");
      return false;
    }
    definition.text = ToUtf16(text);
    const bool beyondBasicPlane = std::any_of(definition.text.begin(), definition.text.end(), [](char16_t unit) {
      return unit >= kFirstSurrogate && unit <= kLastSurrogate;
    });
    if (beyondBasicPlane) {
      Report("a character beyond U+FFFF cannot be stored in a string package");
      return false;
    }
    return true;
  }

 private:
  const StringFile& file_;
  uint32_t line_;
  std::vector<Diagnostic>& diagnostics_;
};

}  // namespace

StringFile ParseStringFile(std::string path, std::string language, std::string_view text,
                           std::vector<Diagnostic>& diagnostics) {
  StringFile file{std::move(path), std::move(language), {}, 0};
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::map<std::string, uint32_t, std::less<>> firstLines;

  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view raw = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    const uint32_t lineNumber = ++file.lineCount;
    if (raw.ends_with('\r')) raw.remove_suffix(1);

    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    LineParser parser(file, lineNumber, diagnostics);
    if (ToUtf8(ToUtf16(line)) != line) {
      parser.Report("the line is not valid UTF-8");
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      parser.Report("expected NAME = text");
      continue;
    }
    StringDefinition definition{{}, {}, lineNumber, std::nullopt};
    if (!parser.ParseLeft(Trim(line.substr(0, equals)), definition)) continue;
    if (!parser.ParseRight(Trim(line.substr(equals + 1)), definition)) continue;

    const auto [first, added] = firstLines.emplace(definition.name, lineNumber);
    if (!added) {
      parser.Report("duplicate name " + Quoted(definition.name) + ", first defined at line " +
                    std::to_string(first->second));
      continue;
    }
    file.strings.push_back(std::move(definition));
  }
  return file;
}

StringTable BuildStringTable(const std::vector<StringFile>& files, std::vector<Diagnostic>& diagnostics) {
  StringTable table;
  if (files.empty()) return table;
  const StringFile& reference = files.front();
  const std::string referenceName(BaseName(reference.path));
  const auto report = [&](const StringFile& file, uint32_t line, std::string message) {
    diagnostics.push_back({file.path, line, std::move(message)});
  };
  const auto lastLine = [](const StringFile& file) { return std::max<uint32_t>(file.lineCount, 1); };

  // Numbering, like an enumeration.
  std::map<std::string, StringId, std::less<>> ids;
  std::map<StringId, const StringDefinition*> owners;
  uint32_t next = 1;
  for (const StringDefinition& definition : reference.strings) {
    const uint32_t id = definition.fixedId ? *definition.fixedId : next;
    if (id > kLastStringId) {
      report(reference, definition.line, "no string id is left after 65535");
      continue;
    }
    next = id + 1;
    const auto [owner, added] = owners.emplace(static_cast<StringId>(id), &definition);
    if (!added) {
      report(reference, definition.line,
             "string id " + std::to_string(id) + " is already taken by " + Quoted(owner->second->name) + " at line " +
                 std::to_string(owner->second->line));
      continue;
    }
    ids.emplace(definition.name, static_cast<StringId>(id));
    table.ids.push_back({definition.name, static_cast<StringId>(id)});
  }

  std::map<std::string_view, uint32_t> referenceNames;
  for (const StringDefinition& definition : reference.strings) referenceNames.emplace(definition.name, definition.line);

  for (const StringFile& file : files) {
    std::map<std::string_view, const StringDefinition*> defined;
    for (const StringDefinition& definition : file.strings) defined.emplace(definition.name, &definition);

    LanguageStrings strings{file.language, 0, {}};
    if (&file != &reference) {
      for (const StringDefinition& definition : file.strings) {
        if (definition.fixedId) {
          report(file, definition.line, "string ids are given in " + referenceName + " alone");
        }
        if (!referenceNames.contains(definition.name)) {
          report(file, definition.line, Quoted(definition.name) + " is not defined in " + referenceName);
        }
      }
      for (const StringDefinition& wanted : reference.strings) {
        if (!defined.contains(wanted.name)) {
          report(
              file, lastLine(file),
              "missing " + Quoted(wanted.name) + ", defined at " + referenceName + ":" + std::to_string(wanted.line));
        }
      }
    }
    if (&file == &reference && !defined.contains(kLanguageNameString)) {
      report(file, lastLine(file), "missing " + Quoted(kLanguageNameString) + ", the name of the language in itself");
    }

    for (const StringDefinition& definition : file.strings) {
      const auto id = ids.find(definition.name);
      if (id == ids.end()) continue;
      strings.strings.emplace_back(id->second, definition.text);
      if (definition.name == kLanguageNameString) strings.languageName = id->second;
    }
    std::sort(strings.strings.begin(), strings.strings.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    table.languages.push_back(std::move(strings));
  }
  return table;
}

std::string StringIdHeader(const StringTable& table, std::string_view space) {
  std::string header =
      "// The ids of the strings, generated from the string files by the build: edit those instead.\n"
      "#pragma once\n\n#include \"uefi/base.h\"\n\nnamespace " +
      std::string(space) + " {\n";
  for (const NamedId& named : table.ids) {
    header += "inline constexpr StringId " + named.name + " = " + std::to_string(named.id) + ";\n";
  }
  header += "}  // namespace " + std::string(space) + "\n";
  return header;
}

}  // namespace hii
