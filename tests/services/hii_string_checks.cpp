// HII String over the service form's strings: each string in each language, a changed string, the list of languages,
// and the sizes reported when a buffer is too small.

#include <string>
#include <utility>

#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "tests/services/service_form.h"

namespace service_checks {
namespace {

constexpr char kMissingLanguage[] = "de-DE";
constexpr StringId kMissingString = 0x0200;

// Reads a string the way a caller that knows no size does: asks for the size, then reads.
Verdict GetString(HiiStringProtocol* strings, HiiHandle handle, const char* language, StringId id, String& text) {
  size_t size = 0;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, strings->GetString(strings, language, handle, id, nullptr, &size, nullptr));
  CHECK_THAT(size >= sizeof(char16_t) && size % sizeof(char16_t) == 0, "string %u of %a needs %u bytes", id, language,
             size);
  const size_t needed = size;
  String buffer(needed / sizeof(char16_t), u'\xFFFF');
  CHECK_OK(strings->GetString(strings, language, handle, id, buffer.data(), &size, nullptr));
  CHECK_THAT(size == needed, "string %u of %a: %u bytes written after asking for %u", id, language, size, needed);
  CHECK_THAT(buffer.back() == u'\0', "string %u of %a is not terminated where its size says", id, language);
  buffer.pop_back();
  CHECK_THAT(buffer.find(u'\0') == String::npos, "string %u of %a ends before its size", id, language);
  text = std::move(buffer);
  return Pass();
}

// Reads a string and compares it with the text expected.
Verdict ExpectString(HiiStringProtocol* strings, HiiHandle handle, const char* language, StringId id,
                     StringView expected) {
  String text;
  CHECK_STEP(GetString(strings, handle, language, id, text));
  CHECK_THAT(text == expected, "string %u of %a reads \"%s\", not \"%s\"", id, language, text, expected);
  return Pass();
}

// The service form's package list, registered without a driver.
struct PublishedStrings {
  ServiceProtocols services = LocateServiceProtocols();
  std::unique_ptr<RegisteredPackageList> list;
  HiiStringProtocol* strings = nullptr;
  HiiHandle handle = nullptr;

  Verdict Publish() {
    CHECK_THAT(services.database && services.strings, "the HII services are not all there");
    list = std::make_unique<RegisteredPackageList>(services.database);
    CHECK_OK(list->Add(ServicePackageList(), nullptr));
    strings = services.strings;
    handle = list->handle();
    return Pass();
  }
};

}  // namespace

Verdict HiiStringGetsEachLanguage() {
  PublishedStrings published;
  CHECK_STEP(published.Publish());
  auto [strings, handle] = std::pair(published.strings, published.handle);
  for (const char* language : {kEnglish, kFrench}) {
    for (StringId id = 1; id <= kServiceStringCount; ++id) {
      CHECK_STEP(ExpectString(strings, handle, language, id, ServiceText(language, id)));
    }
  }
  // A buffer one unit short is refused with the size again.
  const size_t needed = (ServiceText(kEnglish, kDelayString).size() + 1) * sizeof(char16_t);
  size_t size = needed - sizeof(char16_t);
  String buffer(needed / sizeof(char16_t), u'\0');
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL,
               strings->GetString(strings, kEnglish, handle, kDelayString, buffer.data(), &size, nullptr));
  CHECK_THAT(size == needed, "a short buffer was told %u bytes, not %u", size, needed);
  size = needed;
  CHECK_STATUS(EFI_INVALID_LANGUAGE,
               strings->GetString(strings, kMissingLanguage, handle, kDelayString, buffer.data(), &size, nullptr));
  size = needed;
  CHECK_STATUS(EFI_NOT_FOUND,
               strings->GetString(strings, kEnglish, handle, kMissingString, buffer.data(), &size, nullptr));
  size = needed;
  CHECK_STATUS(EFI_INVALID_PARAMETER, strings->GetString(strings, kEnglish, handle, 0, buffer.data(), &size, nullptr));
  // A language is matched whatever its case, but only whole.
  CHECK_STEP(ExpectString(strings, handle, "EN-us", kDelayString, ServiceText(kEnglish, kDelayString)));
  size = needed;
  CHECK_STATUS(EFI_INVALID_LANGUAGE,
               strings->GetString(strings, "en", handle, kDelayString, buffer.data(), &size, nullptr));
  return Pass();
}

Verdict HiiStringSetsOneLanguage() {
  PublishedStrings published;
  CHECK_STEP(published.Publish());
  auto [strings, handle] = std::pair(published.strings, published.handle);
  constexpr char16_t kLonger[] = u"D\u00E9lai avant le d\u00E9marrage";
  CHECK_OK(strings->SetString(strings, handle, kDelayString, kFrench, kLonger, nullptr));
  CHECK_STEP(ExpectString(strings, handle, kFrench, kDelayString, kLonger));
  // The other language keeps its text.
  CHECK_STEP(ExpectString(strings, handle, kEnglish, kDelayString, ServiceText(kEnglish, kDelayString)));
  // Its neighbours keep their texts.
  for (const StringId id : {kFastBootString, kLimitString}) {
    CHECK_STEP(ExpectString(strings, handle, kFrench, id, ServiceText(kFrench, id)));
  }
  CHECK_STATUS(EFI_NOT_FOUND, strings->SetString(strings, handle, kMissingString, kFrench, kLonger, nullptr));
  // A language that the list lacks has no such string either.
  CHECK_STATUS(EFI_NOT_FOUND, strings->SetString(strings, handle, kDelayString, kMissingLanguage, kLonger, nullptr));
  return Pass();
}

Verdict HiiStringAddsAStringInEveryLanguage() {
  PublishedStrings published;
  CHECK_STEP(published.Publish());
  auto [strings, handle] = std::pair(published.strings, published.handle);
  // As the setup adds a string: new in one language, where it gets the text, while the others get the id with an
  // empty string; then the same id set in another language.
  constexpr char16_t kEnglishText[] = u"Boot option 1";
  constexpr char16_t kFrenchText[] = u"Option de d\u00E9marrage 1";
  StringId id = 0;
  CHECK_OK(strings->NewString(strings, handle, &id, kEnglish, nullptr, kEnglishText, nullptr));
  CHECK_THAT(id == kServiceStringCount + 1, "the new string has id %u, not %u", id, kServiceStringCount + 1);
  CHECK_STEP(ExpectString(strings, handle, kEnglish, id, kEnglishText));
  CHECK_STEP(ExpectString(strings, handle, kFrench, id, u""));
  CHECK_OK(strings->SetString(strings, handle, id, kFrench, kFrenchText, nullptr));
  CHECK_STEP(ExpectString(strings, handle, kFrench, id, kFrenchText));
  CHECK_STEP(ExpectString(strings, handle, kEnglish, id, kEnglishText));

  // A language that the list lacks is added, with every id that the list has so far as an empty string.
  constexpr char16_t kGermanText[] = u"Startoption";
  StringId german = 0;
  CHECK_OK(strings->NewString(strings, handle, &german, kMissingLanguage, u"Deutsch", kGermanText, nullptr));
  CHECK_THAT(german == id + 1, "the string of the new language has id %u, not %u", german, id + 1);
  CHECK_STEP(ExpectString(strings, handle, kMissingLanguage, german, kGermanText));
  for (const auto& [language, existing] :
       {std::pair(kMissingLanguage, StringId{kDelayString}), std::pair(kEnglish, german), std::pair(kFrench, german)}) {
    CHECK_STEP(ExpectString(strings, handle, language, existing, u""));
  }
  const std::string expected = std::string(kEnglish) + ";" + kFrench + ";" + kMissingLanguage;
  size_t size = expected.size() + 1;
  std::string languages(size, '\x7F');
  CHECK_OK(strings->GetLanguages(strings, handle, languages.data(), &size));
  CHECK_THAT(languages == expected + '\0', "the languages read \"%a\"", languages);
  return Pass();
}

Verdict HiiStringListsTheLanguages() {
  PublishedStrings published;
  CHECK_STEP(published.Publish());
  auto [strings, handle] = std::pair(published.strings, published.handle);
  const std::string expected = std::string(kEnglish) + ";" + kFrench;
  size_t size = 0;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, strings->GetLanguages(strings, handle, nullptr, &size));
  CHECK_THAT(size == expected.size() + 1, "the languages need %u bytes, not %u", size, expected.size() + 1);
  std::string buffer(size, '\x7F');
  size_t shortSize = size - 1;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, strings->GetLanguages(strings, handle, buffer.data(), &shortSize));
  CHECK_THAT(shortSize == size, "a short buffer was told %u bytes, not %u", shortSize, size);
  CHECK_OK(strings->GetLanguages(strings, handle, buffer.data(), &size));
  CHECK_THAT(buffer == expected + '\0', "the languages read \"%a\"", buffer);
  return Pass();
}

}  // namespace service_checks
