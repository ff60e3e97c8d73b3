// A string package of an HII package list, parsed into its strings by id, and encoded again once it has changed.
#pragma once

#include <map>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/hii_package.h"

class StringPackage {
 public:
  // Takes the bytes of a whole package, header included.
  static Result<StringPackage> Parse(Bytes package);
  // A package of no strings yet, for a language that a list did not have.
  static StringPackage Empty(std::string_view language);

  // The first language of the header's list, and those after it.
  std::string_view PrimaryLanguage() const;
  std::string_view SecondaryLanguages() const;

  const String* Find(StringId id) const;
  // The id that a new string of this package would get: one past the last id, skipped ones included.
  // It is past the last possible id once the package holds 0xFFFF.
  uint32_t NextId() const { return nextId_; }

  void Set(StringId id, StringView text);

  // The package as it was given until a string changes; afterwards it is encoded anew.
  Bytes bytes() const { return bytes_; }

 private:
  void Encode();

  std::string language_;
  std::vector<uint8_t> languageWindow_;
  StringId languageName_ = 0;
  std::map<StringId, String> strings_;
  uint32_t nextId_ = 1;
  std::vector<uint8_t> bytes_;
};
