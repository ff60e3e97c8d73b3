#include "forms/text/text_post_boxes.h"

#include <algorithm>

#include "forms/text/all_languages_string.h"
#include "uefi/text.h"

namespace {

constexpr uint8_t kStringOpcode = 0x1C;
constexpr uint8_t kStringOpLength = 16;
constexpr size_t kStringMaxSizeOffset = 14;

// The input box: a margin of 6 on each side of label and field, the title's margin, and the frame's rows.
constexpr size_t kInputBoxMargins = 12;
constexpr size_t kInputTitleMargin = 8;
constexpr size_t kLabelGap = 6;
constexpr size_t kInputFrameRows = 2;
constexpr size_t kScreenFit = 2;
constexpr size_t kLabelToField = 2;
constexpr uint8_t kFocusForeground = 0x0F;
// The rows that a field's drawing leaves to be flushed: at least the grid of an 80 x 25 console.
constexpr size_t kFieldDirtyRows = 24;

constexpr uint8_t kNoDecision = 0xFF;
constexpr uint8_t kConfirmed = 0;
constexpr uint8_t kEscaped = 1;

BoxKeyRecord RecordOf(const KeyCodeData& key) {
  return {key.key.scanCode, key.key.unicodeChar, key.keyState.keyShiftState};
}

bool PassesFilter(InputFilter filter, InputBoxFilterFunction function, uint16_t item, char16_t c, const String& text) {
  const bool digit = c >= u'0' && c <= u'9';
  const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  switch (filter) {
    case InputFilter::Digits: return digit;
    case InputFilter::Letters: return letter;
    case InputFilter::LettersAndDigits: return digit || letter;
    case InputFilter::Caller: return !function || function(item, c, text.c_str()) != 0;
    default: return true;
  }
}

}  // namespace

TextPostBoxes::~TextPostBoxes() = default;

StringId TextPostBoxes::StoreString(StringId id, const char16_t* text) {
  if (!text) return id;
  if (id == 0) return HiiNewStringAllLanguages(hii_, engineHandle_, text);
  for (const std::string& language : HiiPackageLanguages(hii_, engineHandle_)) {
    hii_.strings->SetString(hii_.strings, engineHandle_, id, language.c_str(), text, nullptr);
  }
  return id;
}

void TextPostBoxes::Keep(KeptText& kept, const char16_t* title, const char16_t* message) {
  kept.text.title = StoreString(kept.text.title, title);
  kept.text.message = StoreString(kept.text.message, message);
}

Status TextPostBoxes::TextMsgBox(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                                 uint8_t type, const StringId* buttons, uint16_t buttonCount,
                                 const BoxKeyRecord* hotKeys, uint16_t hotKeyCount, uint8_t* chosen,
                                 BoxKeyRecord* pressed) {
  if (!gSystem->conIn) return EFI_NOT_READY;
  const auto kind = static_cast<MsgBoxKind>(type & kMsgBoxKindMask);
  if (!title || !message || (kind == MsgBoxKind::Custom && !buttons) || (buttonCount != 0 && !buttons) ||
      (hotKeyCount != 0 && !hotKeys)) {
    return EFI_INVALID_PARAMETER;
  }
  if (kind == MsgBoxKind::Custom && buttonCount > kMsgBoxMaxButtons) return EFI_UNSUPPORTED;
  Keep(msgBoxText_, title, message);

  TextAction action;
  TextMsgBoxObject box(context_);
  box.SetColorKind(static_cast<uint8_t>(style & ~kMsgBoxStyleClearScreen));
  if (legend) box.SetLegend(String(legend));
  if (buttonCount != 0) box.SetButtons(std::vector<StringId>(buttons, buttons + buttonCount));
  TRY(box.Initialize(BoxHead(msgBoxText_.text)));
  box.SetType(type);

  uint8_t result = kNoDecision;
  box.SetCallback([&result](TextObject&, const TextEvent* event) {
    if (const auto* choice = event ? std::get_if<MsgBoxChoice>(event) : nullptr) result = choice->button;
  });
  if (style & kMsgBoxStyleClearScreen) context_.screen.ScreenClear();

  const std::span<const BoxKeyRecord> keys(hotKeys, hotKeyCount);
  bool hotKeyEnded = false;
  while (result == kNoDecision && !hotKeyEnded) {
    if (action.pending()) action.ClearAction();
    box.Draw();
    const Status got = action.GetAction();
    if (got == EFI_NOT_READY) continue;
    if (Failed(got)) return got;
    box.HandleAction(action);
    context_.screen.ScreenFlush();
    const KeyCodeData* key = action.key();
    if (!key) continue;
    if (!keys.empty()) {
      const auto hit =
          std::find_if(keys.begin(), keys.end(), [&](const BoxKeyRecord& k) { return BoxKeyMatches(k, *key); });
      if (hit != keys.end()) {
        if (pressed) *pressed = RecordOf(*key);
        hotKeyEnded = true;
      }
    } else if (kind == MsgBoxKind::None) {
      hotKeyEnded = true;
    }
  }
  if (!hotKeyEnded && chosen) *chosen = result;
  return EFI_SUCCESS;
}

Status TextPostBoxes::TextPostMsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) {
  Keep(postMsgBoxText_, title, message);
  TextAction action;
  // A box that could not be shown, or whose input failed, decided nothing, and says so.
  const uint8_t button = TRY(MsgBoxShow(context_, action, postMsgBoxText_.text, type));
  if (chosen) *chosen = button;
  return EFI_SUCCESS;
}

TextMsgBoxObject* TextPostBoxes::FindProgressBox(void* handle) {
  const auto found = std::find_if(progressBoxes_.begin(), progressBoxes_.end(),
                                  [&](const std::unique_ptr<TextMsgBoxObject>& box) { return box.get() == handle; });
  return found == progressBoxes_.end() ? nullptr : found->get();
}

Status TextPostBoxes::TextProgressBox(ProgressBoxOperation operation, const char16_t* title, const char16_t* message,
                                      const char16_t* legend, uint64_t percent, void** handle, BoxKeyRecord* key) {
  TextScreen& screen = context_.screen;
  switch (operation) {
    case ProgressBoxOperation::Open: {
      if (!handle) return EFI_INVALID_PARAMETER;
      auto box = std::make_unique<TextMsgBoxObject>(context_);
      StoreString(progressText_.title, title);
      StoreString(progressText_.message, message);
      // The legend is the box's own copy: the caller's text may go while the box stays.
      if (legend) box->SetLegend(String(legend));
      TRY(box->Initialize(BoxHead(progressText_)));
      box->SetProgress(0);
      box->SetType(static_cast<uint8_t>(MsgBoxKind::Progress));
      box->Draw();
      screen.ScreenFlush();
      *handle = box.get();
      progressBoxes_.push_back(std::move(box));
      return EFI_SUCCESS;
    }
    case ProgressBoxOperation::Update: {
      TextMsgBoxObject* box = handle ? FindProgressBox(*handle) : nullptr;
      if (!box) return EFI_UNSUPPORTED;
      box->SetProgress(percent);
      StoreString(progressText_.message, message);
      box->Draw();
      screen.ScreenFlush();
      TextAction action;
      if (Succeeded(action.GetAction()) && action.key() && key) *key = RecordOf(*action.key());
      return EFI_SUCCESS;
    }
    case ProgressBoxOperation::Close:
      if (handle) {
        std::erase_if(progressBoxes_,
                      [&](const std::unique_ptr<TextMsgBoxObject>& box) { return box.get() == *handle; });
      }
      return EFI_SUCCESS;
  }
  return EFI_SUCCESS;
}

void TextPostBoxes::InfoBoxTimerNotify() {
  infoBox_.reset();
  infoTimer_.Close();
}

Status TextPostBoxes::TextInfoBox(const char16_t* title, const char16_t* message, uint32_t timeout,
                                  EventHandle* event) {
  Keep(infoBoxText_, title, message);
  // The box before this one goes first, so that in setup it gives back the screen from under it rather than leave
  // itself in the copy that the new box saves.
  infoTimer_.Close();
  infoBox_.reset();
  infoBox_ = std::make_unique<TextMsgBoxObject>(context_);
  if (Status status = infoBox_->Initialize(BoxHead(infoBoxText_.text)); Failed(status)) {
    infoBox_.reset();
    return status;
  }
  infoBox_->SetType(0);
  infoBox_->Draw();
  if (timeout == 0) return EFI_SUCCESS;

  infoTimer_ = TRY(Event::Timer(Tpl::Callback, [this] { InfoBoxTimerNotify(); }));
  if (Status status = infoTimer_.StartOnce(Seconds(timeout)); Failed(status)) {
    infoTimer_.Close();
    return status;
  }
  if (event) *event = infoTimer_.get();
  return EFI_SUCCESS;
}

// The modal loop of an input box and the drawing of its fields.
class TextPostBoxes::InputBoxRun {
 public:
  InputBoxRun(TextContext& context, TextPopupWindow& window, std::vector<std::unique_ptr<TextEditBox>>& fields,
              const InputBoxItem* items, size_t fieldOffset, InputBoxFilterFunction filter)
      : context_(context),
        window_(window),
        fields_(fields),
        items_(items),
        fieldOffset_(fieldOffset),
        filter_(filter) {}

  Result<uint8_t> Run();
  static Status DrawField(TextContext& context, TextEditBox& field);

 private:
  void HandleKey(TextAction& action, const KeyCodeData& key);
  void ShowCursor(TextEditBox& field);

  TextContext& context_;
  TextPopupWindow& window_;
  std::vector<std::unique_ptr<TextEditBox>>& fields_;
  const InputBoxItem* items_;
  size_t fieldOffset_;
  InputBoxFilterFunction filter_;
  size_t current_ = 0;
  uint8_t result_ = kNoDecision;
};

Status TextPostBoxes::InputBoxRun::DrawField(TextContext& context, TextEditBox& field) {
  TextScreen& screen = context.screen;
  const uint8_t own = field.foreground() | field.background();
  const uint8_t marks = (field.focused() ? kFocusForeground : field.foreground()) | field.background();
  if (field.title()) {
    const size_t label = screen.TextWidth(*field.title());
    if (field.column() >= label + kLabelToField) {
      screen.ScreenDrawString(field.column() - label - kLabelToField, field.row(), *field.title(), marks);
    }
  }
  screen.ScreenDrawString(field.column(), field.row(), u"[", marks);
  screen.ScreenDrawString(field.column() + field.maximum() + 1, field.row(), u"]", marks);
  if (field.focused())
    screen.ScreenFillArea(field.column() + 1, field.row(), field.maximum(), field.height(), field.foreground());

  const size_t wrapWidth = field.width() > 1 ? field.width() - 1 : 1;
  const TextScreen::WrappedText wrapped = screen.ScreenWrapText(field.text(), wrapWidth);
  const std::vector<StringView> lines = TextLines(wrapped.text);
  size_t drawn = 0;
  for (; drawn < lines.size() && drawn < field.height(); ++drawn) {
    const String shown = field.masked() ? String(lines[drawn].size(), field.maskCharacter()) : String(lines[drawn]);
    screen.ScreenDrawString(field.column() + 1, field.row() + drawn, shown, field.focused() ? kFocusForeground : own);
  }
  field.visibleLines = static_cast<uint16_t>(std::min(drawn, wrapped.lineCount));
  screen.MarkDirty(0, std::max<size_t>(kFieldDirtyRows, field.row()));
  return EFI_SUCCESS;
}

void TextPostBoxes::InputBoxRun::ShowCursor(TextEditBox& field) {
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (!out) return;
  out->SetAttribute(out, field.foreground() | field.background());
  out->SetCursorPosition(out, field.column() + field.text().size() + 1, field.row());
  out->EnableCursor(out, field.text().size() + 1 <= field.maximum());
}

void TextPostBoxes::InputBoxRun::HandleKey(TextAction& action, const KeyCodeData& key) {
  const KeyAction code = context_.hooks.HookMapKeyAction(key);
  switch (code) {
    case KeyAction::Up:
      if (current_ > 0) --current_;
      break;
    case KeyAction::Down:
    case KeyAction::Tab:
      if (current_ + 1 < fields_.size()) ++current_;
      break;
    case KeyAction::Escape: result_ = kEscaped; break;
    case KeyAction::Home: current_ = 0; break;
    case KeyAction::End: current_ = fields_.size() - 1; break;
    default: break;
  }
  for (size_t field = 0; field < fields_.size(); ++field) fields_[field]->SetFocus(field == current_);
  TextEditBox& field = *fields_[current_];
  // Every printable character meets the field's filter, whatever the key table calls its key; control characters
  // (Enter, Tab, Backspace, Escape) are the field's keys, not its text.
  const char16_t c = key.key.unicodeChar;
  const bool filtered =
      c >= u' ' && !PassesFilter(items_[current_].filter, filter_, static_cast<uint16_t>(current_), c, field.text());
  if (!filtered) field.HandleAction(action);
  ShowCursor(field);
  if (code == KeyAction::Enter) {
    if (current_ + 1 < fields_.size()) {
      ++current_;
    } else {
      result_ = kConfirmed;
    }
  }
}

Result<uint8_t> TextPostBoxes::InputBoxRun::Run() {
  TextAction action;
  window_.Draw();
  for (size_t index = 0; index < fields_.size(); ++index) {
    TextEditBox& field = *fields_[index];
    field.SetPosition(static_cast<uint16_t>(window_.column() + fieldOffset_),
                      static_cast<uint16_t>(window_.row() + 1 + index));
    field.SetDimensions(field.width(), 1);
  }
  fields_[0]->SetFocus(true);
  ShowCursor(*fields_[0]);
  TextScreen& screen = context_.screen;
  while (result_ == kNoDecision) {
    if (action.pending()) action.ClearAction();
    window_.Draw();
    for (const auto& field : fields_) field->Draw();
    screen.MarkDirty(window_.row() >= 2 ? window_.row() - 2 : 0, window_.row() + window_.height());
    screen.ScreenFlush();
    const Status got = action.GetAction();
    if (got == EFI_NOT_READY) continue;
    if (Failed(got)) return got;
    if (const KeyCodeData* key = action.key()) {
      const KeyCodeData pressed = *key;
      HandleKey(action, pressed);
    } else {
      fields_[current_]->HandleAction(action);
    }
  }
  return result_;
}

Status TextPostBoxes::TextInputBox(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                                   InputBoxFilterFunction filter) {
  if (!hii) return EFI_UNSUPPORTED;
  if (!items || count == 0) return EFI_INVALID_PARAMETER;
  SimpleTextOutputProtocol* out = gSystem->conOut;
  const bool cursorShown = out && out->mode && out->mode->cursorVisible;
  TextScreen& screen = context_.screen;

  TextPopupWindow window(context_);
  TRY(window.Initialize({.hii = hii,
                         .type = ControlType::String,
                         .shown = true,
                         .op = TextPromptOp(kSubtitleOpcode, kSubtitleOpLength, title)}));
  const TextBoxColors colors = context_.hooks.HookGetColorScheme();
  window.SetAttributes(colors.foreground, colors.background);
  window.SetBorder(true);
  window.SetBarLayout(true);
  if (title != EngineStrings::kInvalidStringId) {
    if (Result<String> text = context_.strings.HiiGetStringPlatformLang(hii, title)) window.SetTitle(*std::move(text));
  }
  if (!window.title()) return EFI_UNSUPPORTED;

  std::vector<std::unique_ptr<TextEditBox>> fields;
  size_t widestLabel = 0;
  size_t largestMaximum = 0;
  for (uint16_t index = 0; index < count; ++index) {
    const InputBoxItem& item = items[index];
    if (!item.text || item.maximumLength == 0) return EFI_INVALID_PARAMETER;
    auto field = std::make_unique<TextEditBox>(context_);
    std::vector<uint8_t> op = TextPromptOp(kStringOpcode, kStringOpLength, item.label);
    op[kStringMaxSizeOffset] = item.maximumLength;
    field->SetText(item.text);
    field->SetMask(item.masked != 0);
    TRY(field->Initialize({.hii = hii, .type = ControlType::String, .shown = true, .op = std::move(op)}));
    const std::optional<String> label = field->title();
    field->SetBorder(false);
    field->SetCallback([](TextObject&, const TextEvent*) {});
    widestLabel = std::max(widestLabel, label ? screen.TextWidth(*label) : 0);
    largestMaximum = std::max<size_t>(largestMaximum, item.maximumLength);
    fields.push_back(std::move(field));
  }

  size_t width = widestLabel + largestMaximum + kInputBoxMargins;
  size_t fieldOffset = widestLabel + kLabelGap;
  const size_t titleWidth = screen.TextWidth(*window.title());
  if (titleWidth > width) {
    width = titleWidth + kInputTitleMargin;
    fieldOffset = widestLabel + (width - largestMaximum - widestLabel - 2) / 2;
  }
  const size_t height = count + kInputFrameRows;
  if (width > screen.columns() - kScreenFit || height > screen.rows() - kScreenFit) return EFI_UNSUPPORTED;
  window.SetDimensions(static_cast<uint16_t>(width), static_cast<uint16_t>(height));

  // The fields draw as an input box draws them, with their labels in front; the labels are their titles.
  for (const auto& field : fields)
    field->SetDrawer([this](TextEditBox& f) { return InputBoxRun::DrawField(context_, f); });
  if (out) {
    out->EnableCursor(out, true);
    out->SetAttribute(out, window.attribute());
  }
  // The box waits for keys at the application level, whatever level it was called at.
  const Tpl previous = gBoot->RaiseTPL(Tpl::HighLevel);
  gBoot->RestoreTPL(Tpl::Application);
  const Result<uint8_t> result = InputBoxRun(context_, window, fields, items, fieldOffset, filter).Run();
  if (out) out->EnableCursor(out, cursorShown);

  Status status = result.status();
  if (result && *result == kConfirmed) {
    for (uint16_t index = 0; index < count; ++index) {
      const String& text = fields[index]->text();
      std::copy(text.begin(), text.end(), items[index].text);
      items[index].text[text.size()] = 0;
    }
  }
  // The first field saved the screen before any other was drawn; destroying the fields last to first puts it back.
  while (!fields.empty()) fields.pop_back();
  gBoot->RaiseTPL(Tpl::HighLevel);
  gBoot->RestoreTPL(previous);
  return result && *result == kEscaped ? EFI_ABORTED : status;
}

TextPostBoxes::PopupEntries TextPostBoxes::ControlPopupEntries(ControlPopupItem* items, uint16_t count,
                                                               bool hideTokens) {
  const auto hidden = [](const ControlPopupItem& item) {
    return item.kind == PopupItemKind::Hidden || item.kind == PopupItemKind::ExitKey;
  };
  PopupEntries built;
  for (uint16_t index = 0; index < count; ++index) {
    if (hidden(items[index])) continue;
    // An item whose token says so is hidden, and the caller sees it so.
    if (hideTokens && items[index].token == kPopupHiddenToken) {
      items[index].kind = PopupItemKind::Hidden;
      continue;
    }
    built.entries.push_back(items[index]);
    built.callerIndex.push_back(index);
  }
  for (uint16_t index = 0; index < count; ++index) {
    if (!hidden(items[index])) continue;
    built.entries.push_back(items[index]);
    built.callerIndex.push_back(index);
    ++built.hidden;
  }
  return built;
}

void TextPostBoxes::ControlPopupItemChosen(TextPopupList& list, uint16_t* index) {
  ControlPopup& popup = *popup_;
  if (!index || *index >= popup.callerIndex.size()) return;
  const ControlPopupItem entry = list.entries()[*index];
  if (entry.callback) {
    ControlPopup* running = popup_;
    entry.callback(entry.callbackContext, &list, index);
    popup_ = running;
  }
  ControlPopupSync(list);
  if (*index < list.entries().size() && !list.entries()[*index].callback) popup.close = true;
}

Status TextPostBoxes::ControlPopupRebuild(TextPopupList& list) {
  ControlPopup& popup = *popup_;
  PopupEntries built = ControlPopupEntries(popup.items, popup.count, false);
  popup.callerIndex = std::move(built.callerIndex);
  list.SetDimensions(0, 0);
  TRY(list.InitFromList({.title = 0, .items = built.entries, .message = 0, .head = nullptr, .hidden = built.hidden}));
  if (const ScreenBuffer* under = list.savedScreen()) context_.screen.ScreenLoad(*under);
  return EFI_SUCCESS;
}

void TextPostBoxes::ControlPopupSync(TextPopupList& list) {
  ControlPopup& popup = *popup_;
  const auto same = [&](size_t entry) {
    const ControlPopupItem& shown = list.entries()[entry];
    const ControlPopupItem& item = popup.items[popup.callerIndex[entry]];
    return shown.token == item.token && shown.kind == item.kind && shown.callback == item.callback &&
           shown.hotKey.scanCode == item.hotKey.scanCode && shown.hotKey.unicodeChar == item.hotKey.unicodeChar &&
           shown.hotKey.shiftState == item.hotKey.shiftState;
  };
  bool unchanged = list.entries().size() == popup.callerIndex.size();
  for (size_t entry = 0; unchanged && entry < list.entries().size(); ++entry) unchanged = same(entry);
  if (unchanged) return;

  // The title and message stay as they were, and so does the highlight where the rebuilt list allows.
  const std::optional<String> title = list.title();
  const std::optional<String> message = list.message();
  const uint16_t previous = list.current();
  if (Failed(ControlPopupRebuild(list))) return;
  list.SetTitle(title);
  list.SetMessage(message);
  if (previous >= list.entries().size()) return;
  const ControlPopupItem& now = list.entries()[previous];
  list.SetCurrent(previous);
  if (now.kind == PopupItemKind::Disabled) {
    TextAction down;
    down.SetKey({.key = {ScanCode::Down, 0}});
    list.HandleAction(down);
  } else if ((now.kind == PopupItemKind::Hidden || now.kind == PopupItemKind::ExitKey) && !now.callback) {
    list.SetCurrent(0);
    popup.close = true;
  }
}

Status TextPostBoxes::TextControlPopup(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items,
                                       uint16_t count, uint16_t* selection) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;
  const TextControlHead head{.hii = hii ? hii : kEngineStrings, .shown = true};
  TextAction action;
  PopupEntries built = ControlPopupEntries(items, count, true);
  ControlPopup popup{.items = items, .count = count, .callerIndex = std::move(built.callerIndex)};
  ControlPopup* outer = popup_;
  popup_ = &popup;
  TextScreen& screen = context_.screen;

  Status status = EFI_SUCCESS;
  {
    TextPopupList list(context_);
    if (Status made = list.InitFromList(
            {.title = title, .items = built.entries, .message = message, .head = &head, .hidden = built.hidden});
        Failed(made)) {
      popup_ = outer;
      return made;
    }
    if (built.hidden == count) {
      popup_ = outer;
      return EFI_UNSUPPORTED;
    }
    const auto& callerIndex = popup.callerIndex;
    const auto entryOf = std::find(callerIndex.begin(), callerIndex.end(), *selection);
    size_t start = entryOf == callerIndex.end() ? 0 : entryOf - callerIndex.begin();
    const auto hiddenOrDisabled = [&](size_t entry) { return list.entries()[entry].kind != PopupItemKind::Normal; };
    if (entryOf == callerIndex.end() || hiddenOrDisabled(start)) {
      start = 0;
      while (start < list.entries().size() && hiddenOrDisabled(start)) ++start;
    }
    list.SetCurrent(static_cast<uint16_t>(start));
    list.SetCallback([this](TextObject& sender, const TextEvent* event) {
      const auto* choice = event ? std::get_if<ListChoice>(event) : nullptr;
      ControlPopupItemChosen(static_cast<TextPopupList&>(sender), choice ? choice->index : nullptr);
    });
    const bool anyExitKey = std::any_of(list.entries().begin(), list.entries().end(),
                                        [](const ControlPopupItem& e) { return e.kind == PopupItemKind::ExitKey; });
    list.Draw();
    screen.ScreenFlush();

    while (!popup.close) {
      if (action.pending()) action.ClearAction();
      list.Draw();
      screen.ScreenFlush();
      const Status got = action.GetAction();
      if (got == EFI_NOT_READY) continue;
      if (Failed(got)) {
        status = got;
        break;
      }
      *selection = popup.callerIndex[list.current()];
      if (Failed(list.HandleAction(action))) continue;
      const KeyCodeData* key = action.key();
      if (!key) continue;
      const KeyAction code = context_.hooks.HookMapKeyAction(*key);
      *selection = popup.callerIndex[list.current()];
      for (const ControlPopupItem& entry : list.entries()) {
        if (entry.kind == PopupItemKind::ExitKey && BoxKeySet(entry.hotKey) && BoxKeyMatches(entry.hotKey, *key)) {
          popup.close = true;
          status = EFI_ABORTED;
        }
      }
      if (code == KeyAction::Enter) {
        if (title != 0 && list.title()) {
          if (Result<String> text = context_.strings.HiiGetStringPlatformLang(head.hii, title)) list.SetTitle(*text);
        }
        ControlPopupSync(list);
      }
      if (code == KeyAction::Escape && !anyExitKey) {
        popup.close = true;
        status = EFI_ABORTED;
      }
    }
  }
  popup_ = outer;
  screen.MarkDirty(0, screen.rows() - 1);
  screen.ScreenFlush();
  return status;
}
