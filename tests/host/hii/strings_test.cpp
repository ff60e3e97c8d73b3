/*
 * Checks hidden-language-neutral string handling from three sides: packages built in memory are
 * compared byte by byte and read back, text files are parsed and merged into a table of ids, and a
 * finished package list is read from disk. ReadStringPackage is the shared reader; it records
 * structural faults as non-fatal failures and returns what it has read, so its callers still
 * compare the contents. In the text file tests the parses and BuildStringTable append to one
 * vector of diagnostics, and the table is built last because it takes the parsed files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "forms/parser/ifr_accessors.h"
#include "hii/package.h"
#include "hii/string_file.h"
#include "resources/setup_strings.h"
#include "uefi/text.h"

namespace hii {
namespace {

// A skipped id has no entry in the map, while an id with an empty text has one, so the two stay
// distinguishable in a comparison.
struct ReadPackage {
  std::string language;
  StringId languageName = 0;
  std::map<StringId, String> strings;
};

// Reads a string package back, block by block.
ReadPackage ReadStringPackage(Bytes package) {
  ReadPackage result;
  ByteReader in(package);
  // The first word holds the length in its low bits and the type above them. The bytes 6, 0, 0,
  // 0x02 read as 0x02000006: type 2, length 6. A failed read gives 0 here, which then fails the
  // checks below.
  const uint32_t header = in.U32().ValueOr(0);
  EXPECT_EQ(header >> kPackageTypeShift, Raw(PackageType::Strings));
  EXPECT_EQ(header & kPackageMaxSize, package.size());
  const uint32_t headerSize = in.U32().ValueOr(0);
  // The header size is followed by the offset of the string blocks. The two are equal because the
  // blocks start right behind the header.
  EXPECT_EQ(in.U32().ValueOr(0), headerSize);
  EXPECT_TRUE(Succeeded(in.Skip(kLanguageWindowUnits * sizeof(char16_t))));
  result.languageName = in.U16().ValueOr(0);
  result.language = std::string(in.AsciiString().ValueOr(""));
  // The language tag is the last part of the header, so the reader must now stand exactly at the
  // first block.
  EXPECT_EQ(in.Position(), headerSize);

  // Blocks carry no ids. The reader counts them itself, starting at 1, and each text or skip block
  // moves the count on.
  StringId id = 1;
  while (true) {
    // Each pass takes at least one byte, so a package without an end block runs out of input and
    // leaves the loop through the failure below.
    const Result<uint8_t> block = in.U8();
    if (!block) {
      ADD_FAILURE() << "no end block";
      break;
    }
    if (*block == Raw(StringBlock::End)) break;
    if (*block == Raw(StringBlock::StringUcs2)) {
      // The text is filed under the current id, which then moves on by one. An unreadable text
      // becomes "?" because an empty one is a legal value and would hide the failure.
      result.strings[id++] = in.Utf16String().ValueOr(u"?");
    } else if (*block == Raw(StringBlock::Skip1)) {
      id = static_cast<StringId>(id + in.U8().ValueOr(0));
    } else if (*block == Raw(StringBlock::Skip2)) {
      // The addition is done in int, hence the cast back. After string 3 the count is 4, and a
      // skip of 0x0128, which is 296, brings it to 300.
      id = static_cast<StringId>(id + in.U16().ValueOr(0));
    } else {
      // The length of an unknown block is not known, so reading cannot go on behind it. The
      // conversion to int prints a number instead of a character.
      ADD_FAILURE() << "unexpected block " << int{*block};
      break;
    }
  }
  EXPECT_TRUE(in.AtEnd());
  return result;
}

TEST(StringPackage, HoldsTheLanguageAndSkipsTheGaps) {
  // The entries are out of order on purpose: the package has to come out sorted by id, since its
  // skips can only count upwards.
  const StringEntry entries[] = {{3, u"Ab"}, {1, u"日"}, {300, u""}};
  const std::vector<uint8_t> package = *StringPackage("fr-FR", 1, entries);
  // The blocks start at 52 for this tag: 4 bytes of package header, two sizes of 4 bytes, 32 bytes
  // of language window, 2 for the name id and 6 for "fr-FR" with its terminator. A tag of another
  // length moves them.
  const std::vector<uint8_t> blocks(package.begin() + 52, package.end());
  // Texts are little-endian 16-bit units with a zero unit at the end, so U+65E5 appears as E5 65.
  // A gap of one id takes the one-byte skip, and the gap of 296 ids needs the two-byte form.
  EXPECT_EQ(blocks, (std::vector<uint8_t>{0x14, 0xE5, 0x65, 0,   0,        // 1: "日"
                                          0x22, 1,                         // 2 skipped
                                          0x14, 'A',  0,    'b', 0, 0, 0,  // 3
                                          0x21, 0x28, 0x01,                // 4-299 skipped
                                          0x14, 0,    0,                   // 300: empty
                                          0x00}));
  const ReadPackage read = ReadStringPackage(package);
  EXPECT_EQ(read.language, "fr-FR");
  EXPECT_EQ(read.languageName, 1);
  EXPECT_EQ(read.strings, (std::map<StringId, String>{{1, u"日"}, {3, u"Ab"}, {300, u""}}));

  // Three entry lists that must be refused: id 0, where counting starts at 1, an id given twice,
  // and a text with a zero unit inside, which would end early when read back. The explicit length
  // 3 keeps the view from stopping at that unit.
  const StringEntry zero[] = {{0, u"x"}};
  const StringEntry twice[] = {{2, u"x"}, {2, u"y"}};
  const StringEntry nul[] = {{1, StringView(u"a\0b", 3)}};
  EXPECT_EQ(StringPackage("en-US", 1, zero).status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(StringPackage("en-US", 1, twice).status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(StringPackage("en-US", 1, nul).status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(StringPackage("en US", 1, {}).status(), EFI_INVALID_PARAMETER);
}

TEST(PackageList, FramesThePackagesWithTheGuidAndAnEndPackage) {
  const std::vector<uint8_t> first = *Package(PackageType::Forms, std::vector<uint8_t>{0xAA, 0xBB});
  // The length counts the 4-byte header as well as the two bytes of content.
  EXPECT_EQ(first, (std::vector<uint8_t>{6, 0, 0, 0x02, 0xAA, 0xBB}));
  const Bytes packages[] = {first, first};
  const std::vector<uint8_t> list = *PackageList("00000001-0002-0003-0405-060708090A0B"_guid, packages);
  // The first three fields of the GUID are stored little-endian and the last eight bytes in
  // written order. The total of 36 is 20 for the list header, 6 for each of the two packages and 4
  // for the end package.
  EXPECT_EQ(list,
            (std::vector<uint8_t>{1, 0, 0, 0,    2,    0,    3, 0, 4, 5,    6,    7,    8, 9, 10, 11, 36, 0, 0, 0,  //
                                  6, 0, 0, 0x02, 0xAA, 0xBB, 6, 0, 0, 0x02, 0xAA, 0xBB,                             //
                                  4, 0, 0, 0xDF}));
  // The content alone fills the largest length that the field can hold, so the header on top of it
  // no longer fits.
  EXPECT_EQ(Package(PackageType::Images, std::vector<uint8_t>(kPackageMaxSize)).status(), EFI_BAD_BUFFER_SIZE);
}

TEST(StringFile, NumbersLikeAnEnumerationAndReadsEveryTextForm) {
  std::vector<Diagnostic> diagnostics;
  // The first file is the reference, and it alone gives ids in brackets. The translation lists its
  // names in another order, because texts are matched by name.
  const std::vector<StringFile> files = {
      ParseStringFile("en-US.txt", "en-US",
                      "\xEF\xBB\xBF# The reference.\r\n"
                      "LanguageName = English\r\n"
                      "\n"
                      "  Enabled [5]= Enabled  \n"
                      "Next=after five\n"
                      "Padded = \"  two spaces \\\"quoted\\\"  \"\n"
                      "Escapes = a\\tb\\nc\\\\d \"as is\"\n"
                      "Empty = \n"
                      "Low [2] = fills a gap",
                      diagnostics),
      ParseStringFile(
          "ja-JP.txt", "ja-JP",
          "Next = 五の次\nLanguageName = 日本語\nEnabled = 有効\nPadded = \" \"\nEscapes = x\nEmpty = \"\"\n"
          "Low = 低",
          diagnostics),
  };
  const StringTable table = BuildStringTable(files, diagnostics);
  // Both files are valid, so a diagnostic of any kind fails the test, with its line and message
  // shown.
  for (const Diagnostic& diagnostic : diagnostics) ADD_FAILURE() << diagnostic.line << ": " << diagnostic.message;

  std::vector<std::pair<std::string, StringId>> ids;
  for (const NamedId& named : table.ids) ids.emplace_back(named.name, named.id);
  // A name without a number takes the id after the previous one: Enabled is set to 5, so Next gets
  // 6 and Empty gets 9. Low then goes back to the free id 2. The ids stay in the order of the
  // file.
  EXPECT_EQ(
      ids,
      (std::vector<std::pair<std::string, StringId>>{
          {"LanguageName", 1}, {"Enabled", 5}, {"Next", 6}, {"Padded", 7}, {"Escapes", 8}, {"Empty", 9}, {"Low", 2}}));
  ASSERT_EQ(table.languages.size(), 2u);
  EXPECT_EQ(table.languages[0].languageName, 1);
  // Here the strings are sorted by id, so Low comes second. Quotes around a whole text are removed
  // and keep its outer spaces, while quotes inside an unquoted text stay as they are.
  EXPECT_EQ(table.languages[0].strings, (std::vector<std::pair<StringId, String>>{{1, u"English"},
                                                                                  {2, u"fills a gap"},
                                                                                  {5, u"Enabled"},
                                                                                  {6, u"after five"},
                                                                                  {7, u"  two spaces \"quoted\"  "},
                                                                                  {8, u"a\tb\nc\\d \"as is\""},
                                                                                  {9, u""}}));
  EXPECT_EQ(table.languages[1].language, "ja-JP");
  EXPECT_EQ(table.languages[1].strings[0], (std::pair<StringId, String>{1, u"日本語"}));
  // Index 3 is id 6, since the sorted ids begin 1, 2, 5, 6.
  EXPECT_EQ(table.languages[1].strings[3], (std::pair<StringId, String>{6, u"五の次"}));

  const std::string header = StringIdHeader(table, "Str");
  // The constants follow the order of definition: LanguageName comes first and Low last, despite
  // its id of 2.
  EXPECT_NE(header.find("namespace Str {\ninline constexpr StringId LanguageName = 1;\n"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr StringId Low = 2;\n}  // namespace Str\n"), std::string::npos);
}

TEST(StringFile, ReportsEachFaultWithItsFileAndLine) {
  struct Case {
    std::string reference;
    std::string translation;
    std::vector<std::string> expected;
  };
  const std::string kGood = "LanguageName = English\nGreeting = Hello\n";
  const Case cases[] = {
      {kGood + "Greeting = Hello again\n",
       "LanguageName = Deutsch\nGreeting = Hallo\n",
       {"en-US.txt:3: duplicate name \"Greeting\", first defined at line 2"}},
      {kGood, "LanguageName = Deutsch\n", {"de-DE.txt:1: missing \"Greeting\", defined at en-US.txt:2"}},
      {kGood,
       "LanguageName = Deutsch\nGreeting = Hallo\nFarewell = Tschüss\n",
       {"de-DE.txt:3: \"Farewell\" is not defined in en-US.txt"}},
      {kGood + "Other [2] = clash\n",
       "LanguageName = Deutsch\nGreeting = Hallo\nOther = x\n",
       {"en-US.txt:3: string id 2 is already taken by \"Greeting\" at line 2"}},
      {kGood,
       "LanguageName = Deutsch\nGreeting [2] = Hallo\n",
       {"de-DE.txt:2: string ids are given in en-US.txt alone"}},
      {"LanguageName = English\nGreeting Hello\n# fine\n",
       "LanguageName = Deutsch\n",
       {"en-US.txt:2: expected NAME = text"}},
      {kGood + "2nd = x\nBad name = x\nId [0] = x\nId2 [70000] = x\nId3 [7 = x\n",
       "",
       {"en-US.txt:3: \"2nd\" is not a name: letters, digits and underscores, not starting with a digit",
        "en-US.txt:4: \"Bad name\" is not a name: letters, digits and underscores, not starting with a digit",
        "en-US.txt:5: a string id is a number from 1 to 65535, not \"0\"",
        "en-US.txt:6: a string id is a number from 1 to 65535, not \"70000\"",
        "en-US.txt:7: expected a string id in brackets after the name",
        "de-DE.txt:1: missing \"LanguageName\", defined at en-US.txt:1",
        "de-DE.txt:1: missing \"Greeting\", defined at en-US.txt:2"}},
      {kGood + "Tail = \"ends in \\\\\"\nQuote = \"open\nInner = \"a\"b\"\nEscape = \\q\nWide = "
               "\xF0\x9F\x98\x80\nBroken = \xC3\n",
       "LanguageName = Deutsch\nGreeting = Hallo\n",
       {"en-US.txt:4: a quoted text ends with a quote", "en-US.txt:5: a quote inside a quoted text is written \\\"",
        "en-US.txt:6: unknown escape \\q; the escapes are \\n, \\r, \\t, \\\" and \\\\",
        "en-US.txt:7: a character beyond U+FFFF cannot be stored in a string package",
        "en-US.txt:8: the line is not valid UTF-8", "de-DE.txt:2: missing \"Tail\", defined at en-US.txt:3"}},
      {"Greeting = Hello\n",
       "Greeting = Hallo\n",
       {"en-US.txt:1: missing \"LanguageName\", the name of the language in itself"}},
  };
  for (const Case& test : cases) {
    std::vector<Diagnostic> diagnostics;
    // The elements of a braced list are evaluated from left to right, so the reference is parsed
    // first.
    const std::vector<StringFile> files = {ParseStringFile("en-US.txt", "en-US", test.reference, diagnostics),
                                           ParseStringFile("de-DE.txt", "de-DE", test.translation, diagnostics)};
    BuildStringTable(files, diagnostics);
    std::vector<std::string> messages;
    for (const Diagnostic& diagnostic : diagnostics) {
      messages.push_back(diagnostic.file + ":" + std::to_string(diagnostic.line) + ": " + diagnostic.message);
    }
    // Both sides are sorted, which leaves the order in which faults are found out of the
    // comparison.
    std::sort(messages.begin(), messages.end());
    std::vector<std::string> expected = test.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(messages, expected) << test.reference;
  }
}

TEST(SetupStrings, ThePackageListHoldsNineLanguagesInOrder) {
  std::vector<uint8_t> list;
  FILE* file = std::fopen(SETUP_STRINGS_PACKAGE_LIST, "rb");
  ASSERT_NE(file, nullptr);
  // The character stays an int until it has been compared, because EOF lies outside the byte
  // values and a narrower type could confuse it with 0xFF.
  for (int c; (c = std::fgetc(file)) != EOF;) list.push_back(static_cast<uint8_t>(c));
  std::fclose(file);

  ByteReader in(list);
  EXPECT_EQ(*in.Read<Guid>(), "E778508F-153F-4B64-9F71-E7AC6003D28D"_guid);
  EXPECT_EQ(*in.U32(), list.size());
  std::vector<std::string> languages;
  std::map<std::string, String> greetings;
  while (true) {
    // The header is read without moving the reader, since its length covers the header too and the
    // next read takes the package as a whole.
    const uint32_t header = LoadLittleEndian(in.Rest().first(kPackageHeaderSize));
    const Result<Bytes> package = in.Bytes(header & kPackageMaxSize);
    ASSERT_TRUE(package);
    // The end package has already been taken from the reader at this point, which is why nothing
    // may remain after the loop.
    if (header >> kPackageTypeShift == Raw(PackageType::End)) break;
    const ReadPackage read = ReadStringPackage(*package);
    languages.push_back(read.language);
    // The name id stored in the header must lead to a text. A missing id makes at() throw, which
    // fails the test as well.
    EXPECT_FALSE(read.strings.at(read.languageName).empty());
    greetings[read.language] = read.strings.at(Str::Greeting);
    // A checkbox's two option texts, which the change list reads by these ids.
    for (const StringId id : {kStrEnabled, kStrDisabled})
      EXPECT_TRUE(read.strings.contains(id) && !read.strings.at(id).empty()) << read.language << " has no text " << id;
  }
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(languages,
            (std::vector<std::string>{"en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"}));
  EXPECT_EQ(greetings["en-US"], u"Setup is starting");
  EXPECT_EQ(ToUtf8(greetings["ja-JP"]), "セットアップを起動しています");
}

}  // namespace
}  // namespace hii
