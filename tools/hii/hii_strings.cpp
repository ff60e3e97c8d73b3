// Turns a folder's string files, one a language, into the header that names the string ids and the HII package list
// that holds one string package a language. Every fault is reported as `file:line: message` and fails the run.
//
//   hii_strings --guid GUID --namespace Str --header OUT.h --package-list OUT.hpk en-US.txt fr-FR.txt ...
//
// The first file gives the ids; a file's name without ".txt" is its language code.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hii/package.h"
#include "hii/string_file.h"
#include "uefi/text.h"

// Defined at global scope, outside the unnamed namespace below, so that other translation units
// can link to it. It ends the process with abort and does not return to its caller.
void Panic(const char* message) {
  std::fprintf(stderr, "hii_strings: %s\n", message);
  std::abort();
}

namespace {

constexpr std::string_view kExtension = ".txt";
constexpr int kFailure = 1;

// What the command line gives. Only the namespace has a default, so ParseOptions refuses a run
// that leaves out any of the others.
struct Options {
  std::string guid;
  std::string space = "Str";
  std::string header;
  std::string packageList;
  std::vector<std::string> files;
};

// Appends to contents without clearing it, so the caller passes an empty string. A short read ends
// the loop both at the end of the file and on an error; ferror tells the two apart.
bool ReadFile(const std::string& path, std::string& contents) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  size_t count;
  while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0) contents.append(chunk, count);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

bool WriteFile(const std::string& path, Bytes contents) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  // The file is closed before ok is looked at, so it is closed after a failed write too. Closing
  // flushes the buffered bytes, so its failure counts as a failed write.
  return std::fclose(file) == 0 && ok;
}

// Walks text and shape together, two digits at a time, and gives nullopt at the first character
// that does not fit.
std::optional<Guid> ParseGuid(std::string_view text) {
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (text.size() != kShape.size()) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    if (kShape[i] == '-') {
      if (text[i] != '-') return std::nullopt;
      // The steps of two land on each dash exactly: the pairs at 0, 2, 4 and 6 lead to the dash at
      // 8, and stepping over it starts the next pair at 9. The last pair is at 34 and 35, so i + 1
      // stays inside the text.
      ++i;
    }
    const int high = HexDigitValue(static_cast<unsigned char>(text[i]));
    const int low = HexDigitValue(static_cast<unsigned char>(text[i + 1]));
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  // The first three fields are numbers, stored little-endian; the last eight bytes stand as written.
  Guid guid{};
  guid.data1 = static_cast<uint32_t>(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
  // The bytes are in written order, high digits first: the text 8A3D gives 0x8A and 0x3D, which
  // join to 0x8A3D.
  guid.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::copy(bytes.begin() + 8, bytes.end(), guid.data4.begin());
  return guid;
}

// An option given twice keeps its last value.
bool ParseOptions(int count, char** arguments, Options& options) {
  for (int i = 1; i < count; ++i) {
    const std::string_view argument = arguments[i];
    const bool hasValue = i + 1 < count;
    if (argument == "--guid" && hasValue) {
      options.guid = arguments[++i];
    } else if (argument == "--namespace" && hasValue) {
      options.space = arguments[++i];
    } else if (argument == "--header" && hasValue) {
      options.header = arguments[++i];
    } else if (argument == "--package-list" && hasValue) {
      options.packageList = arguments[++i];
    } else if (argument.starts_with("--")) {
      return false;
    } else {
      options.files.emplace_back(argument);
    }
  }
  return !options.guid.empty() && !options.header.empty() && !options.packageList.empty() && !options.files.empty();
}

// For example, strings/fr-FR.txt gives fr-FR. A name without the extension is taken whole.
std::string LanguageOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
  return std::string(name);
}

}  // namespace

int main(int count, char** arguments) {
  Options options;
  if (!ParseOptions(count, arguments, options)) {
    std::fprintf(stderr,
                 "usage: hii_strings --guid GUID [--namespace NAME] --header FILE --package-list FILE "
                 "REFERENCE.txt [LANGUAGE.txt...]\n");
    return kFailure;
  }
  const std::optional<Guid> guid = ParseGuid(options.guid);
  if (!guid) {
    std::fprintf(stderr, "hii_strings: %s is not a GUID\n", options.guid.c_str());
    return kFailure;
  }

  // Parsing and table building both add to this list, and it is looked at only after both, so one
  // run reports the faults of all the files.
  std::vector<hii::Diagnostic> diagnostics;
  std::vector<hii::StringFile> files;
  for (const std::string& path : options.files) {
    std::string contents;
    if (!ReadFile(path, contents)) {
      std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
      return kFailure;
    }
    files.push_back(hii::ParseStringFile(path, LanguageOf(path), contents, diagnostics));
  }
  const hii::StringTable table = hii::BuildStringTable(files, diagnostics);
  for (const hii::Diagnostic& diagnostic : diagnostics) {
    std::fprintf(stderr, "%s:%u: error: %s\n", diagnostic.file.c_str(), diagnostic.line, diagnostic.message.c_str());
  }
  if (!diagnostics.empty()) return kFailure;

  std::vector<std::vector<uint8_t>> packages;
  for (const hii::LanguageStrings& language : table.languages) {
    std::vector<hii::StringEntry> entries;
    for (const auto& [id, text] : language.strings) entries.push_back({id, text});
    Result<std::vector<uint8_t>> package = hii::StringPackage(language.language, language.languageName, entries);
    if (!package) {
      std::fprintf(stderr, "hii_strings: the string package of %s cannot be made\n", language.language.c_str());
      return kFailure;
    }
    packages.push_back(*std::move(package));
  }
  // These views point into the vectors of packages, which must not change or go away until the
  // list is built.
  const std::vector<Bytes> views(packages.begin(), packages.end());
  const Result<std::vector<uint8_t>> list = hii::PackageList(*guid, views);
  if (!list) {
    std::fprintf(stderr, "hii_strings: the package list is too large\n");
    return kFailure;
  }

  // Both outputs are complete in memory before the first is opened, so a fault in the input leaves
  // earlier outputs untouched.
  const std::string header = hii::StringIdHeader(table, options.space);
  if (!WriteFile(options.header, BytesOfElements(header)) || !WriteFile(options.packageList, *list)) {
    std::fprintf(stderr, "hii_strings: the outputs cannot be written\n");
    return kFailure;
  }
  return 0;
}
