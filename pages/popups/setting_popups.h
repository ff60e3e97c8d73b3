// The two small drop-down popups of the Brisk page and the Advanced page's top bar: the setup language and the
// Lumio lighting switch. Each is one list under the button that opened it; picking a row changes the setting at once
// and goes back to the page, which is drawn again with the new setting. F4 opens the lighting popup under the
// lighting button of the page shown.
#pragma once

#include <optional>
#include <vector>

#include "gui/nodes/style_table.h"
#include "pages/advanced/adv_frame.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What the popups need of the setup around them.
class SettingPopupNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  // The display names of the languages that the setup offers, in the list's order.
  virtual std::vector<String> LanguageNames() = 0;
  // The current language's place in that list, as the cache gives it.
  virtual std::optional<uint16_t> LanguagePosition() = 0;
  // Makes the language at `position` the setup's language: the cache and the platform language take it, and every
  // later string lookup uses it.
  virtual void LanguageChoose(uint16_t position) = 0;
  // The cached lighting store, through which a pick writes; empty when it, or the platform's Setup variable that the
  // lighting belongs to, is not in the cache.
  virtual MutableBytes LightingStore() = 0;
  // A string of the setup's own package in the current language.
  virtual String OwnString(StringId id) = 0;
  // Back to the work page with the item it is to be shown with; every page is drawn again.
  virtual void PopupBackToWorkPage() = 0;
  // The lighting button of the page on the screen when that is the Advanced or the Brisk page.
  virtual std::optional<ScreenBox> LightingButton() = 0;

 protected:
  ~SettingPopupNeeds() = default;
};

class SettingPopups {
 public:
  enum class Kind : uint8_t { Language, Lighting };
  explicit SettingPopups(SettingPopupNeeds& needs);
  SettingPopups(const SettingPopups&) = delete;
  ~SettingPopups();

  // Frees the popup's earlier tree, builds it anew and shows it with its top left corner at `under`.
  void LangPopupOpen(ScreenBox under) { Open(Kind::Language, under); }
  void LumioPopupOpen(ScreenBox under) { Open(Kind::Lighting, under); }
  // F4: the lighting popup under the lighting button, on the Advanced and the Brisk page only.
  void LumioHotKey();

  // The list's callback: its rows, a key that it did not use, or the picked row.
  void ListEvent(Kind kind, uint64_t code);

  const BuiltPage& Popup(Kind kind) const { return Of(kind).page; }
  // Frees both trees, as the setup's end does.
  void PagesFree(SetupTree& tree);

 private:
  struct PopupState {
    BuiltPage page;
    OwnListData rows;
    std::vector<String> texts;
  };
  PopupState& Of(Kind kind) { return kind == Kind::Language ? language_ : lighting_; }
  const PopupState& Of(Kind kind) const { return kind == Kind::Language ? language_ : lighting_; }

  void Open(Kind kind, ScreenBox under);
  void Fill(Kind kind);
  void Pick(Kind kind, uint64_t row);

  SettingPopupNeeds& needs_;
  PopupState language_;
  PopupState lighting_;
};
