#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/fvpack/manifest.h"
#include "uefi/bytes.h"
#include "uefi/format.h"

namespace fvpack {
namespace {

constexpr Guid kDriverName = "5C0A1D2E-3F40-4B5C-8D6E-7F8091A2B3C4"_guid;
constexpr Guid kDataName = "0F1E2D3C-4B5A-4978-8796-A5B4C3D2E1F0"_guid;
constexpr Guid kBlobName = "11111111-2222-4333-8444-555555555555"_guid;
constexpr Guid kSubtype = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

// A file as read back from a volume, by a walk written apart from the packer.
struct ParsedFile {
  size_t offset;
  Guid name;
  uint8_t type;
  uint8_t attributes;
  uint8_t state;
  Bytes whole;
  Bytes content;
};

uint64_t Number(Bytes bytes, size_t offset, size_t size) { return LoadLittleEndian(bytes.subspan(offset, size)); }

std::vector<ParsedFile> WalkFiles(Bytes volume) {
  std::vector<ParsedFile> files;
  size_t offset = Number(volume, 48, 2);
  while (offset + kFileHeaderSize <= volume.size()) {
    const Bytes header = volume.subspan(offset, kFileHeaderSize);
    if (std::all_of(header.begin(), header.end(), [](uint8_t byte) { return byte == 0xFF; })) break;
    const size_t size = Number(header, 20, 3);
    EXPECT_GE(size, kFileHeaderSize);
    EXPECT_LE(offset + size, volume.size());
    if (size < kFileHeaderSize || offset + size > volume.size()) break;
    const Bytes whole = volume.subspan(offset, size);
    files.push_back(
        {offset, *ReadAt<Guid>(whole, 0), whole[18], whole[19], whole[23], whole, whole.subspan(kFileHeaderSize)});
    offset = AlignUp(offset + size, kFileAlignment);
  }
  return files;
}

struct ParsedSection {
  uint8_t type;
  size_t offset;
  Bytes body;
};

std::vector<ParsedSection> WalkSections(Bytes content) {
  std::vector<ParsedSection> sections;
  size_t offset = 0;
  while (offset < content.size()) {
    EXPECT_EQ(offset % kSectionAlignment, 0u);
    const size_t size = Number(content, offset, 3);
    EXPECT_GE(size, kSectionHeaderSize);
    EXPECT_LE(offset + size, content.size());
    if (size < kSectionHeaderSize || offset + size > content.size()) break;
    sections.push_back({content[offset + 3], offset, content.subspan(offset + kSectionHeaderSize, size - 4)});
    offset = AlignUp(offset + size, kSectionAlignment);
  }
  return sections;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

std::vector<File> SampleFiles() {
  return {
      {kDriverName,
       FfsFileType::Driver,
       {DependencyTrueSection(), Pe32Section(Pattern(301, 1)), UserInterfaceSection("Hello")},
       {}},
      {kDataName, FfsFileType::Freeform, {FreeformSection(kSubtype, Pattern(13, 2)), RawSection(Pattern(5, 3))}, {}},
      {kBlobName, FfsFileType::Raw, {}, Pattern(4099, 4)},
  };
}

TEST(FirmwareVolume, HeaderDescribesTheVolumeAndSumsToZero) {
  const std::vector<uint8_t> volume = *PackVolume(SampleFiles());
  const Bytes bytes = volume;
  ASSERT_GE(volume.size(), kVolumeHeaderSize);

  EXPECT_TRUE(std::all_of(volume.begin(), volume.begin() + 16, [](uint8_t byte) { return byte == 0; }));
  EXPECT_EQ(*ReadAt<Guid>(bytes, 16), kFfs2FileSystemGuid);
  EXPECT_EQ(Number(bytes, 32, 8), volume.size());
  EXPECT_EQ(volume.size() % kBlockSize, 0u);
  EXPECT_EQ(Number(bytes, 40, 4), 0x4856'465Fu);
  EXPECT_NE(Number(bytes, 44, 4) & kVolumeErasePolarity, 0u);
  EXPECT_EQ(Number(bytes, 48, 2), kVolumeHeaderSize);
  EXPECT_EQ(Number(bytes, 52, 2), 0u) << "no extended header";
  EXPECT_EQ(bytes[55], 2);
  EXPECT_EQ(Number(bytes, 56, 4) * Number(bytes, 60, 4), volume.size()) << "the block map covers the volume";
  EXPECT_EQ(Number(bytes, 64, 8), 0u) << "the block map ends";
  EXPECT_EQ(Sum16(bytes.first(kVolumeHeaderSize)), 0);
}

TEST(FirmwareVolume, FilesAreAlignedValidAndEndWithTheTopFile) {
  const std::vector<File> files = SampleFiles();
  const std::vector<uint8_t> volume = *PackVolume(files);
  const std::vector<ParsedFile> parsed = WalkFiles(volume);

  ASSERT_EQ(parsed.size(), files.size() + 2);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(parsed[i].name, files[i].name);
    EXPECT_EQ(parsed[i].type, Raw(files[i].type));
  }
  EXPECT_EQ(parsed[3].type, Raw(FfsFileType::FfsPad));
  EXPECT_EQ(parsed[4].name, kVolumeTopFileGuid);
  EXPECT_EQ(parsed[4].offset + parsed[4].whole.size(), volume.size()) << "the top file ends the volume";
  EXPECT_TRUE(std::all_of(parsed[3].content.begin(), parsed[3].content.end(), [](uint8_t b) { return b == 0xFF; }));

  for (const ParsedFile& file : parsed) {
    SCOPED_TRACE(StrFormat("file at %x", file.offset));
    EXPECT_EQ(file.offset % kFileAlignment, 0u);
    EXPECT_EQ(file.state, 0xF8) << "header and data valid, inverted for erase polarity 1";
    ASSERT_NE(file.attributes & kFileAttributeChecksum, 0);
    std::vector<uint8_t> header(file.whole.begin(), file.whole.begin() + kFileHeaderSize);
    header[17] = 0;
    header[23] = 0;
    EXPECT_EQ(Sum8(header), 0) << "header checksum";
    EXPECT_EQ(static_cast<uint8_t>(Sum8(file.content) + file.whole[17]), 0) << "data checksum";
  }
  // The gaps between files are erased.
  for (size_t i = 0; i + 1 < parsed.size(); ++i) {
    for (size_t at = parsed[i].offset + parsed[i].whole.size(); at < parsed[i + 1].offset; ++at) {
      EXPECT_EQ(volume[at], 0xFF);
    }
  }
  EXPECT_EQ(parsed[2].content.size(), 4099u);
  EXPECT_TRUE(BytesEqual(parsed[2].content, Pattern(4099, 4))) << "a raw file holds its bytes alone";
}

TEST(FirmwareVolume, SectionsCarryTheirTypesAndBodies) {
  const std::vector<uint8_t> volume = *PackVolume(SampleFiles());
  const std::vector<ParsedFile> files = WalkFiles(volume);
  ASSERT_GE(files.size(), 2u);

  const std::vector<ParsedSection> driver = WalkSections(files[0].content);
  ASSERT_EQ(driver.size(), 3u);
  EXPECT_EQ(driver[0].type, Raw(SectionType::DxeDepex));
  EXPECT_TRUE(BytesEqual(driver[0].body, std::vector<uint8_t>{0x06, 0x08}));
  EXPECT_EQ(driver[1].type, Raw(SectionType::Pe32));
  EXPECT_TRUE(BytesEqual(driver[1].body, Pattern(301, 1)));
  EXPECT_EQ(driver[2].type, Raw(SectionType::UserInterface));
  EXPECT_TRUE(BytesEqual(driver[2].body, BytesOfElements(std::u16string_view(u"Hello\0", 6))));
  // Padding between sections is zero.
  for (size_t at = driver[1].offset + 4 + 301; at < driver[2].offset; ++at) EXPECT_EQ(files[0].content[at], 0);
  EXPECT_EQ(files[0].content.size(), driver[2].offset + 4 + 12) << "the file ends with its last section";

  const std::vector<ParsedSection> data = WalkSections(files[1].content);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].type, Raw(SectionType::FreeformSubtypeGuid));
  EXPECT_EQ(*ReadAt<Guid>(data[0].body, 0), kSubtype);
  EXPECT_TRUE(BytesEqual(data[0].body.subspan(16), Pattern(13, 2)));
  EXPECT_EQ(data[1].type, Raw(SectionType::Raw));
  EXPECT_TRUE(BytesEqual(data[1].body, Pattern(5, 3)));
}

TEST(FirmwareVolume, PadsEveryFillOfTheLastBlock) {
  // Files whose end falls at each offset around the block's end: the pad either fits or the volume grows.
  for (size_t size = kBlockSize - 160; size < kBlockSize; ++size) {
    SCOPED_TRACE(size);
    const File file{kBlobName, FfsFileType::Raw, {}, std::vector<uint8_t>(size, 0x5A)};
    const std::vector<uint8_t> volume = *PackVolume(std::span(&file, 1));
    const std::vector<ParsedFile> parsed = WalkFiles(volume);
    ASSERT_FALSE(parsed.empty());
    EXPECT_EQ(parsed.back().name, kVolumeTopFileGuid);
    EXPECT_EQ(parsed.back().offset + kFileHeaderSize, volume.size());
  }
}

TEST(FirmwareVolume, RefusesWhatItCannotPack) {
  const File large{kBlobName, FfsFileType::Raw, {}, std::vector<uint8_t>(kMaxFileSize - kFileHeaderSize + 1)};
  EXPECT_EQ(PackVolume(std::span(&large, 1)).status(), EFI_BAD_BUFFER_SIZE);
  const File largest{kBlobName, FfsFileType::Raw, {}, std::vector<uint8_t>(kMaxFileSize - kFileHeaderSize)};
  EXPECT_TRUE(PackVolume(std::span(&largest, 1)));

  const std::vector<File> twins = {{kBlobName, FfsFileType::Raw, {}, {1}}, {kBlobName, FfsFileType::Raw, {}, {2}}};
  EXPECT_EQ(PackVolume(twins).status(), EFI_INVALID_PARAMETER);
  const File top{kVolumeTopFileGuid, FfsFileType::Raw, {}, {1}};
  EXPECT_EQ(PackVolume(std::span(&top, 1)).status(), EFI_INVALID_PARAMETER);
}

// The parser also reads the images in PE32 sections, so this sample has none; the build checks the board's real volume.
TEST(FirmwareVolume, TheImageParserHasNothingToSay) {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("fvpack_test." + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  {
    std::vector<File> files = SampleFiles();
    files.front().type = FfsFileType::Freeform;
    files.front().sections.erase(files.front().sections.begin(), files.front().sections.begin() + 2);
    const std::vector<uint8_t> volume = *PackVolume(files);
    std::ofstream(work / "sample.fv", std::ios::binary)
        .write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
  }
  const std::string command = "cd '" + work.string() + "' && UEFIExtract sample.fv report > messages.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream messagesFile(work / "messages.txt");
  const std::string messages{std::istreambuf_iterator<char>(messagesFile), std::istreambuf_iterator<char>()};
  std::ifstream reportFile(work / "sample.fv.report.txt");
  const std::string report{std::istreambuf_iterator<char>(reportFile), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(work);

  EXPECT_EQ(messages, "");
  EXPECT_NE(report.find("| FFSv2 "), std::string::npos) << report;
  EXPECT_NE(report.find(StrFormat("%g", kDriverName)), std::string::npos) << report;
  EXPECT_NE(report.find("Freeform subtype GUID"), std::string::npos) << report;
}

TEST(FvpackGuid, ParsesTheRegistryFormOnly) {
  EXPECT_EQ(ParseGuid("fe612b72-203C-47B1-8560-A66D946EB371"), kSubtype);
  for (const std::string_view bad : {"", "FE612B72-203C-47B1-8560-A66D946EB37", "FE612B72-203C-47B1-8560-A66D946EB3711",
                                     "FE612B72+203C-47B1-8560-A66D946EB371", "FE612B72-203C-47B1-8560-A66D946EB37G"}) {
    EXPECT_FALSE(ParseGuid(bad)) << bad;
  }
}

TEST(FvpackManifest, ReadsFilesAndSectionsInOrder) {
  const Manifest manifest = ParseManifest(
      "# the board\n"
      "file 5C0A1D2E-3F40-4B5C-8D6E-7F8091A2B3C4 driver\n"
      "  depex true\n"
      "  pe32 /build/firmware/Hello World.efi\n"
      "  ui Hello\n"
      "  freeform FE612B72-203C-47B1-8560-A66D946EB371 data.bin\r\n"
      "\n"
      "file 11111111-2222-4333-8444-555555555555 raw\n"
      "  raw blob.bin\n");
  ASSERT_EQ(manifest.error, "");
  ASSERT_EQ(manifest.files.size(), 2u);
  const FileSpec& driver = manifest.files[0];
  EXPECT_EQ(driver.name, kDriverName);
  EXPECT_EQ(driver.type, FfsFileType::Driver);
  ASSERT_EQ(driver.sections.size(), 4u);
  EXPECT_EQ(driver.sections[1].type, SectionType::Pe32);
  EXPECT_EQ(driver.sections[1].argument, "/build/firmware/Hello World.efi");
  EXPECT_EQ(driver.sections[2].argument, "Hello");
  EXPECT_EQ(driver.sections[3].subtype, kSubtype);
  EXPECT_EQ(driver.sections[3].argument, "data.bin");

  const std::map<std::string, std::vector<uint8_t>> contents = {
      {"/build/firmware/Hello World.efi", Pattern(301, 1)}, {"data.bin", {9}}, {"blob.bin", {1, 2, 3}}};
  const LoadedFiles loaded = LoadFiles(manifest.files, [&](const std::string& path) {
    const auto found = contents.find(path);
    return found == contents.end() ? std::nullopt : std::optional(found->second);
  });
  ASSERT_EQ(loaded.error, "");
  ASSERT_EQ(loaded.files.size(), 2u);
  EXPECT_EQ(loaded.files[0].sections[0].data, (std::vector<uint8_t>{kDependencyTrue, kDependencyEnd}));
  EXPECT_EQ(loaded.files[0].sections[1].data, Pattern(301, 1));
  EXPECT_EQ(loaded.files[1].data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(loaded.files[1].sections.empty());

  EXPECT_EQ(LoadFiles(manifest.files, [](const std::string&) { return std::nullopt; }).error,
            "cannot read /build/firmware/Hello World.efi");
}

TEST(FvpackManifest, NamesTheLineOfEachMistake) {
  constexpr std::string_view kFile = "file 5C0A1D2E-3F40-4B5C-8D6E-7F8091A2B3C4 ";
  const std::pair<std::string, std::string> cases[] = {
      {"pe32 a.efi\n", "line 1: a section before the first file"},
      {"file 5C0A1D2E driver\n", "line 1: a file needs a name GUID"},
      {std::string(kFile) + "module\n", "line 1: the file type is driver, application, freeform or raw"},
      {std::string(kFile) + "driver\nui Hello\n", "line 2: the last file needs exactly one pe32 section"},
      {std::string(kFile) + "driver\npe32 a\n" + std::string(kFile) + "freeform\n", ""},
      {std::string(kFile) + "driver\npe32 a\npe32 b\nfile",
       "line 4: the file before this one needs exactly one pe32 section"},
      {std::string(kFile) + "freeform\npe32 a\n", "line 2: the last file holds a pe32 section but is no executable"},
      {std::string(kFile) + "application\npe32 a\ndepex true\n",
       "line 3: the last file holds a depex but is no driver"},
      {std::string(kFile) + "driver\npe32 a\ndepex false\n", "line 3: the only dependency is true"},
      {std::string(kFile) + "raw\n", "line 1: the last file is raw and needs exactly one raw line"},
      {std::string(kFile) + "raw\nraw a\nui b\n", "line 3: the last file is raw and needs exactly one raw line"},
      {std::string(kFile) + "freeform\nfreeform data.bin\n", "line 2: a freeform section needs a subtype GUID"},
      {std::string(kFile) + "freeform\nui Grüße\n", "line 2: a name is ASCII"},
      {std::string(kFile) + "freeform\ncompress x\n", "line 2: unknown directive 'compress'"},
  };
  for (const auto& [text, error] : cases) {
    const Manifest manifest = ParseManifest(text);
    EXPECT_EQ(manifest.error, error) << text;
    if (!error.empty()) EXPECT_TRUE(manifest.files.empty());
  }
}

}  // namespace
}  // namespace fvpack
