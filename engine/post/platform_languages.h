// The languages that the setup offers, as the platform lists them in "PlatformLangCodes", in their order there. The
// hand-over uses it until the language table with its names joins the engine.
#pragma once

#include <string>
#include <vector>

#include "engine/post/post_needs.h"

class PlatformLanguages final : public PostLanguages {
 public:
  // Reads the list again.
  void LanguageTableBuild() override;
  size_t LanguageCount() const override;
  std::string_view LanguageCode(size_t position) const override;

 private:
  void LanguagesLoad() const;

  mutable std::vector<std::string> languages_;
  mutable bool languagesLoaded_ = false;
};
