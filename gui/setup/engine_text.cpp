#include "gui/setup/engine_text.h"

#include "forms/text/all_languages_string.h"

StringId EngineTextSet(SetupEngine& engine, StringId id, StringView text) {
  EngineStrings& strings = engine.strings();
  const HiiHandle own = engine.engineHiiHandle();
  if (id == 0) {
    const StringId added = HiiNewStringAllLanguages(strings.hii(), own, text);
    return added == kNoString ? 0 : added;
  }
  for (const std::string& language : HiiPackageLanguages(strings.hii(), own)) {
    (void)strings.HiiSetStringLang(own, id, language, text);
  }
  return id;
}
