// String files: one UTF-8 file a language, one string a line, the first language's file giving the ids.
//
//   # Comments start with a hash.
//   LanguageName = English
//   Greeting = Setup is starting
//   Enabled [5] = Enabled          a fixed id; the strings after it count on from there
//   Padded = "Enabled "            quotes keep spaces at the ends; \n, \t, \" and \\ work in both forms
//
// Ids run on like an enumeration: from 1, each string one more than the string before it unless it gives its own.
// Every language must define exactly the first language's names; `LanguageName` names the language itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/base.h"

namespace hii {

struct Diagnostic {
  std::string file;
  uint32_t line;
  std::string message;
};

struct StringDefinition {
  std::string name;
  String text;
  uint32_t line;
  std::optional<StringId> fixedId;
};

struct StringFile {
  std::string path;
  std::string language;
  std::vector<StringDefinition> strings;
  uint32_t lineCount = 0;
};

inline constexpr std::string_view kLanguageNameString = "LanguageName";

// Reads one file. Malformed lines and repeated names are reported and left out.
StringFile ParseStringFile(std::string path, std::string language, std::string_view text,
                           std::vector<Diagnostic>& diagnostics);

struct NamedId {
  std::string name;
  StringId id;
};

struct LanguageStrings {
  std::string language;
  StringId languageName;
  std::vector<std::pair<StringId, String>> strings;  // In id order.
};

struct StringTable {
  std::vector<NamedId> ids;  // In the first file's order.
  std::vector<LanguageStrings> languages;
};

// Numbers the first file's strings and checks every other file against it. The table is complete only when no
// diagnostic was added.
StringTable BuildStringTable(const std::vector<StringFile>& files, std::vector<Diagnostic>& diagnostics);

// The C++ header that names the ids: `namespace <space> { inline constexpr StringId Name = 1; }`.
std::string StringIdHeader(const StringTable& table, std::string_view space);

}  // namespace hii
