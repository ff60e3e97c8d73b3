// The options of the order rows and of the setup-language question. A row is an instance of a template one-of
// question; its options are copies of the question's first option op, one per boot option, driver option or device
// of the selected legacy group, then "Disabled", or one per language. The names go into the question's package once
// and are kept under their tokens, so that building the rows again does not fill the package with copies.
#pragma once

#include <span>
#include <vector>

#include "engine/boot/order/language_table.h"
#include "engine/boot/order/order_rows.h"

class OptionListNeeds {
 public:
  virtual Result<String> StringGet(HiiHandle hii, StringId id) = 0;
  // A new string with the same text in every language of the package list.
  virtual Result<StringId> StringAdd(HiiHandle hii, StringView text) = 0;
  // Sets the text of a string in every language of the package list.
  virtual Status StringUpdate(HiiHandle hii, StringId id, StringView text) = 0;
  virtual HiiHandle EngineHandle() const = 0;
  // While the variable cache's changed-value flag is set, every name takes a new token.
  virtual bool CacheValueChanged() const = 0;
  // Copies the control's ops into a buffer with room for `count` more ops after its question op, points the control
  // at it, and gives the bytes from the question op to the buffer's end.
  virtual Result<MutableBytes> ControlOpsGrow(size_t count, Control& control) = 0;

 protected:
  ~OptionListNeeds() = default;
};

class OrderOptionLists {
 public:
  OrderOptionLists(BootOptions& options, OrderRows& rows, OrderRowsNeeds& legacy, LanguageTable& languages,
                   OptionListNeeds& needs)
      : options_(options), rows_(rows), legacy_(legacy), languages_(languages), needs_(needs) {}
  OrderOptionLists(const OrderOptionLists&) = delete;

  // Each fails, leaving the row with its template, when the question has no template option after it or memory
  // ran out. `defaultIndex` is the row's position, whose option is the default.
  Status BootOrderOptionList(Control& control, uint16_t defaultIndex);
  Status DriverOrderOptionList(Control& control, uint16_t defaultIndex);
  // A row of the boot or driver option templates gets its list by its own variable: an order row (BootOrder,
  // DriverOrder) every option then "Disabled", a deletion row its own first option ("Select one") then every option.
  // A row of any other variable keeps its options and gives EFI_UNSUPPORTED.
  Status OptionRowList(OrderKind kind, Control& control, uint16_t defaultIndex);
  // The devices of the selected legacy option; the question's offset moves to that group's entries.
  Status LegacyGroupOrderOptionList(Control& control, uint16_t defaultIndex);
  // One option per language, valued by its position; the question moves into the engine's package.
  Status LanguageOptionList(Control& control);

 private:
  struct Option {
    StringId text;
    uint16_t value;
  };
  struct KeptToken {
    HiiHandle hii = nullptr;
    StringId token = kNoToken;
  };
  static constexpr StringId kNoToken = 0xFFFF;

  // Gives the control's grown ops, from its question op on.
  Result<MutableBytes> OptionsWrite(Control& control, std::span<const Option> options,
                                    std::optional<size_t> defaultIndex);
  Status OrderOptionList(OrderKind kind, Control& control, uint16_t defaultIndex);
  Status OptionDeleteList(OrderKind kind, Control& control);
  // One option for each boot or driver option, named as the rows show it and valued by its number.
  std::vector<Option> NamedOptions(OrderKind kind, HiiHandle hii);
  // The token of `text` in the package: the kept one, its text replaced when it differs, or a new one.
  StringId KeptText(KeptToken& kept, HiiHandle hii, StringView text);
  StringId NewText(HiiHandle hii, StringView text);
  StringId DisabledText(HiiHandle hii);
  std::vector<KeptToken>& Tokens(OrderKind kind) { return kind == OrderKind::Boot ? bootTokens_ : driverTokens_; }

  BootOptions& options_;
  OrderRows& rows_;
  OrderRowsNeeds& legacy_;
  LanguageTable& languages_;
  OptionListNeeds& needs_;
  std::vector<KeptToken> bootTokens_;
  std::vector<KeptToken> driverTokens_;
  KeptToken disabledToken_;
};
