#include "tools/fvpack/manifest.h"

#include <algorithm>
#include <array>

#include "uefi/text.h"

namespace fvpack {

namespace {

struct FileTypeName {
  std::string_view name;
  FfsFileType type;
};

constexpr std::array kFileTypeNames = {
    FileTypeName{"driver", FfsFileType::Driver},
    FileTypeName{"application", FfsFileType::Application},
    FileTypeName{"freeform", FfsFileType::Freeform},
    FileTypeName{"raw", FfsFileType::Raw},
};

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Takes the first word off the text.
std::string_view TakeWord(std::string_view& text) {
  text = Trim(text);
  const size_t end = std::min(text.find_first_of(kBlanks), text.size());
  const std::string_view word = text.substr(0, end);
  text = Trim(text.substr(end));
  return word;
}

bool IsExecutable(FfsFileType type) { return type == FfsFileType::Driver || type == FfsFileType::Application; }

// What a finished file must hold: an executable its one image, a raw file its one content.
std::string FileProblem(const FileSpec& file) {
  const auto count = [&](SectionType type) {
    return std::count_if(file.sections.begin(), file.sections.end(),
                         [&](const SectionSpec& section) { return section.type == type; });
  };
  if (IsExecutable(file.type) && count(SectionType::Pe32) != 1) return "needs exactly one pe32 section";
  if (!IsExecutable(file.type) && count(SectionType::Pe32) > 0) return "holds a pe32 section but is no executable";
  if (file.type != FfsFileType::Driver && count(SectionType::DxeDepex) > 0) return "holds a depex but is no driver";
  if (count(SectionType::DxeDepex) > 1 || count(SectionType::UserInterface) > 1) return "repeats a depex or ui line";
  if (file.type == FfsFileType::Raw && (file.sections.size() != 1 || file.sections[0].type != SectionType::Raw)) {
    return "is raw and needs exactly one raw line";
  }
  return {};
}

}  // namespace

std::optional<Guid> ParseGuid(std::string_view text) {
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (text.size() != kShape.size()) return std::nullopt;
  std::array<uint8_t, sizeof(Guid)> digits{};
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (kShape[i] == '-') {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = HexDigitValue(static_cast<unsigned char>(text[i]));
    if (value < 0) return std::nullopt;
    digits[count / 2] = static_cast<uint8_t>(digits[count / 2] << 4 | value);
    ++count;
  }
  const auto big = [&](size_t first, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value = value << 8 | digits[first + i];
    return value;
  };
  Guid guid{big(0, 4), static_cast<uint16_t>(big(4, 2)), static_cast<uint16_t>(big(6, 2)), {}};
  std::copy(digits.begin() + 8, digits.end(), guid.data4.begin());
  return guid;
}

Manifest ParseManifest(std::string_view text) {
  Manifest manifest;
  size_t lineNumber = 0;
  const auto fail = [&](std::string_view message) {
    manifest.files.clear();
    manifest.error = "line " + std::to_string(lineNumber) + ": " + std::string(message);
    return manifest;
  };
  const auto finish = [&]() -> std::string {
    if (manifest.files.empty()) return {};
    return FileProblem(manifest.files.back());
  };

  while (!text.empty()) {
    ++lineNumber;
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;

    const std::string_view directive = TakeWord(line);
    if (directive == "file") {
      if (const std::string problem = finish(); !problem.empty()) return fail("the file before this one " + problem);
      const auto name = ParseGuid(TakeWord(line));
      if (!name) return fail("a file needs a name GUID");
      const std::string_view typeName = TakeWord(line);
      const auto* known = std::find_if(kFileTypeNames.begin(), kFileTypeNames.end(),
                                       [&](const FileTypeName& entry) { return entry.name == typeName; });
      if (known == kFileTypeNames.end()) return fail("the file type is driver, application, freeform or raw");
      if (!line.empty()) return fail("unexpected text after the file type");
      manifest.files.push_back({*name, known->type, {}});
      continue;
    }
    if (manifest.files.empty()) return fail("a section before the first file");
    std::vector<SectionSpec>& sections = manifest.files.back().sections;

    if (directive == "pe32" || directive == "raw") {
      if (line.empty()) return fail("a path is missing");
      sections.push_back({directive == "pe32" ? SectionType::Pe32 : SectionType::Raw, {}, std::string(line)});
    } else if (directive == "depex") {
      if (line != "true") return fail("the only dependency is true");
      sections.push_back({SectionType::DxeDepex, {}, {}});
    } else if (directive == "ui") {
      if (line.empty()) return fail("a name is missing");
      if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return fail("a name is ASCII");
      }
      sections.push_back({SectionType::UserInterface, {}, std::string(line)});
    } else if (directive == "freeform") {
      const auto subtype = ParseGuid(TakeWord(line));
      if (!subtype) return fail("a freeform section needs a subtype GUID");
      if (line.empty()) return fail("a path is missing");
      sections.push_back({SectionType::FreeformSubtypeGuid, *subtype, std::string(line)});
    } else {
      return fail("unknown directive '" + std::string(directive) + "'");
    }
  }
  if (const std::string problem = finish(); !problem.empty()) return fail("the last file " + problem);
  return manifest;
}

LoadedFiles LoadFiles(std::span<const FileSpec> specs, const ContentReader& read) {
  LoadedFiles loaded;
  for (const FileSpec& spec : specs) {
    File file{spec.name, spec.type, {}, {}};
    for (const SectionSpec& section : spec.sections) {
      std::optional<std::vector<uint8_t>> content;
      if (section.type == SectionType::DxeDepex) {
        file.sections.push_back(DependencyTrueSection());
        continue;
      }
      if (section.type == SectionType::UserInterface) {
        file.sections.push_back(UserInterfaceSection(section.argument));
        continue;
      }
      content = read(section.argument);
      if (!content) return {{}, "cannot read " + section.argument};
      if (spec.type == FfsFileType::Raw) {
        file.data = std::move(*content);
      } else {
        file.sections.push_back({section.type, section.subtype, std::move(*content)});
      }
    }
    loaded.files.push_back(std::move(file));
  }
  return loaded;
}

}  // namespace fvpack
