// The packer's manifest: what goes into a volume, one directive a line. A `file` line starts a file; the lines after
// it, up to the next `file`, are its sections, in order. A raw file holds the bytes of its one `raw` line and no
// sections. Blank lines and lines that start with `#` are skipped; a path or a name is the rest of its line.
//
//   file <name GUID> driver|application|freeform|raw
//   pe32 <path>
//   depex true
//   ui <name>
//   freeform <subtype GUID> <path>
//   raw <path>
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/fvpack/volume.h"

namespace fvpack {

struct SectionSpec {
  SectionType type;
  Guid subtype{};
  // The path of the content; the name itself for a user-interface section; empty for the dependency.
  std::string argument;
};

struct FileSpec {
  Guid name;
  FfsFileType type;
  std::vector<SectionSpec> sections;
};

struct Manifest {
  std::vector<FileSpec> files;
  // Empty when the manifest was read; else the first problem, with its line number.
  std::string error;
};

// A GUID in its registry form, in either case.
std::optional<Guid> ParseGuid(std::string_view text);

Manifest ParseManifest(std::string_view text);

// The content of a file, or nothing when it cannot be read.
using ContentReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;

struct LoadedFiles {
  std::vector<File> files;
  std::string error;
};

LoadedFiles LoadFiles(std::span<const FileSpec> specs, const ContentReader& read);

}  // namespace fvpack
