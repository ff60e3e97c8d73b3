// The languages that the setup offers, in the order of the platform's "PlatformLangCodes": each with its code, its
// name in that language (the engine's own language-name string) and the token under which that name stands in the
// engine's package for the setup-language question.
#pragma once

#include <string>
#include <vector>

#include "engine/engine_strings.h"
#include "engine/post/post_needs.h"

struct LanguageRecord {
  std::string code;
  String code16;
  String name;
  StringId token = 0;  // 0 while the name has no string of its own in the engine's package
};

class LanguageTable final : public PostLanguages {
 public:
  LanguageTable(EngineStrings& strings, const HiiHandle& engineHandle)
      : strings_(strings), engineHandle_(engineHandle) {}
  LanguageTable(const LanguageTable&) = delete;

  // Reads the platform's codes again: "PlatformLangCodes", else the one code of "PlatformLang", else "en-US".
  void LanguageTableBuild() override;
  size_t LanguageCount() const override { return Languages().size(); }
  std::string_view LanguageCode(size_t position) const override;

  bool built() const { return built_; }
  // Built on first use, for whoever asks before the hand-over.
  std::vector<LanguageRecord>& Languages() const;

 private:
  void Load() const;
  void RecordAdd(std::string code) const;

  EngineStrings& strings_;
  const HiiHandle& engineHandle_;
  mutable std::vector<LanguageRecord> languages_;
  mutable bool built_ = false;
};
