// A test application of the machine tests: it opens the post-manager protocol's boxes one after another (plain and
// extended message boxes, a progress box, an information box, an input box and a control popup), each left to the
// keys that the test types, and says in the debug log when a box opens and what it gave back.
#include <array>
#include <vector>

#include "hii/package.h"
#include "protocols/post_manager.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/hii_database.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"
#include "uefi/text.h"

namespace board {

namespace {

constexpr Guid kPackageListGuid = "3B7C2E91-54AD-4F6E-9A18-C0D2E6F47B35"_guid;
constexpr char kEnglish[] = "en-US";

enum BoxString : StringId {
  kLanguageName = 1,
  kInputTitle,
  kNameLabel,
  kPinLabel,
  kPopupTitle,
  kPopupMessage,
  kFirstDisk,
  kSecondDisk,
  kNetwork,
  kSwitchedOff,
  kShellKey,
};

constexpr hii::StringEntry kStrings[] = {
    {kLanguageName, u"English"},   {kInputTitle, u"Owner of this machine"},
    {kNameLabel, u"Name"},         {kPinLabel, u"PIN"},
    {kPopupTitle, u"Boot device"}, {kPopupMessage, u"Choose the device to start from"},
    {kFirstDisk, u"SATA disk 1"},  {kSecondDisk, u"USB stick"},
    {kNetwork, u"Network (IPv4)"}, {kSwitchedOff, u"Optical drive (switched off)"},
    {kShellKey, u"Shell"},
};

// The message-box kinds of the protocol's type argument.
constexpr uint8_t kOkCancel = 2;
constexpr uint8_t kCallersButtons = 4;
// The extended box's style: white on blue.
constexpr uint32_t kStyleStandard = 0;

// The progress box climbs to here and waits there for a key.
constexpr uint64_t kProgressHold = 60;
constexpr uint64_t kProgressStep = 20;

constexpr size_t kNameLength = 16;
constexpr size_t kPinLength = 6;

class PostBoxes {
 public:
  explicit PostBoxes(PostManagerProtocol& post) : post_(post) {}

  Status Run() {
    TRY(PackagesRegister());
    MessageBox();
    MessageBoxEx();
    ProgressBox();
    InfoBox();
    InputBox();
    ControlPopup();
    DebugPrint("post boxes: done");
    return EFI_SUCCESS;
  }

 private:
  Status PackagesRegister() {
    auto* database = LocateProtocol<HiiDatabaseProtocol>();
    if (!database) return EFI_NOT_FOUND;
    const auto strings = hii::StringPackage(kEnglish, kLanguageName, kStrings);
    if (!strings) return strings.status();
    const Bytes views[] = {*strings};
    auto list = hii::PackageList(kPackageListGuid, views);
    if (!list) return list.status();
    list_ = std::move(*list);
    return database->NewPackageList(database, reinterpret_cast<const HiiPackageListHeader*>(list_.data()), nullptr,
                                    &hii_);
  }

  static void Opening(std::string_view box) { DebugPrint("post boxes: %a open", box); }

  void MessageBox() {
    Opening("message box");
    uint8_t button = 0xFF;
    const Status status =
        post_.PostMsgBox(u"Configuration changed",
                         u"The boot order was changed by another program.\r\nKeep the new order?", kOkCancel, &button);
    DebugPrint("post boxes: message box gave %r, button %u", status, button);
  }

  void MessageBoxEx() {
    Opening("extended message box");
    constexpr std::array<StringId, 3> kButtons{kPostButtonYes, kPostButtonNo, kPostButtonCancel};
    constexpr std::array<BoxKeyRecord, 1> kHotKeys{{{ScanCode::F1, 0, 0}}};
    uint8_t button = 0xFF;
    BoxKeyRecord key{};
    const Status status =
        post_.PostMsgBoxEx(u"Firmware update", u"A newer firmware image was found on the USB stick.\r\nInstall it now?",
                           u"F1 Help   Left/Right Select   Enter Confirm", kStyleStandard, kCallersButtons,
                           kButtons.data(), kButtons.size(), kHotKeys.data(), kHotKeys.size(), &button, &key);
    DebugPrint("post boxes: extended message box gave %r, button %u, key %u/%u", status, button,
               static_cast<uint16_t>(key.scanCode), static_cast<uint16_t>(key.unicodeChar));
  }

  void ProgressBox() {
    Opening("progress box");
    void* box = nullptr;
    const Status opened =
        post_.PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Open), u"Clearing the disk",
                              u"Writing zeros to SATA disk 1", u"Press any key to stop", 0, &box, nullptr);
    if (Failed(opened)) {
      DebugPrint("post boxes: progress box gave %r", opened);
      return;
    }
    BoxKeyRecord key{};
    uint64_t percent = 0;
    bool held = false;
    while (!BoxKeyPressed(key)) {
      percent = std::min(percent + kProgressStep, kProgressHold);
      post_.PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Update), nullptr, nullptr, nullptr, percent,
                            &box, &key);
      if (percent == kProgressHold && !std::exchange(held, true)) DebugPrint("post boxes: progress at %u", percent);
    }
    post_.PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Close), nullptr, nullptr, nullptr, 0, &box,
                          nullptr);
    DebugPrint("post boxes: progress box stopped at %u by key %u/%u", percent, static_cast<uint16_t>(key.scanCode),
               static_cast<uint16_t>(key.unicodeChar));
  }

  void InfoBox() {
    Opening("information box");
    EventHandle closed = nullptr;
    const Status status = post_.PostInfoBox(u"Please wait", u"Looking for boot devices", 0, &closed);
    DebugPrint("post boxes: information box gave %r", status);
    // The box stays until something else is drawn; a key lets the test look at it first. The boxes after it are
    // smaller, so it goes before they come.
    KeyWait();
    if (SimpleTextOutputProtocol* out = gSystem->conOut) out->ClearScreen(out);
  }

  void InputBox() {
    Opening("input box");
    std::array<char16_t, kNameLength + 1> name{};
    std::array<char16_t, kPinLength + 1> pin{};
    std::array<InputBoxItem, 2> items{{
        {.label = kNameLabel, .maximumLength = kNameLength, .filter = InputFilter::Letters, .text = name.data()},
        {.label = kPinLabel,
         .maximumLength = kPinLength,
         .filter = InputFilter::Digits,
         .masked = 1,
         .text = pin.data()},
    }};
    const Status status = post_.PostInputBox(hii_, kInputTitle, items.data(), items.size(), nullptr);
    DebugPrint("post boxes: input box gave %r, name \"%s\", pin \"%s\"", status, name.data(), pin.data());
  }

  void ControlPopup() {
    Opening("control popup");
    std::array<ControlPopupItem, 6> items{{
        {.token = kFirstDisk},
        {.token = kSecondDisk},
        {.token = kPopupSeparatorToken},
        {.token = kNetwork},
        {.token = kSwitchedOff, .kind = PopupItemKind::Disabled},
        {.token = kShellKey, .hotKey = {ScanCode::F5, 0, 0}, .kind = PopupItemKind::ExitKey},
    }};
    uint16_t selection = 0;
    const Status status =
        post_.PostControlPopup(hii_, kPopupTitle, kPopupMessage, items.data(), items.size(), &selection);
    DebugPrint("post boxes: control popup gave %r, item %u", status, selection);
  }

  static bool BoxKeyPressed(const BoxKeyRecord& key) { return key.scanCode != ScanCode::Null || key.unicodeChar != 0; }

  static void KeyWait() {
    SimpleTextInputProtocol* input = gSystem->conIn;
    if (!input) return;
    size_t index = 0;
    gBoot->WaitForEvent(1, &input->waitForKey, &index);
    InputKey key{};
    input->ReadKeyStroke(input, &key);
  }

  PostManagerProtocol& post_;
  std::vector<uint8_t> list_;
  HiiHandle hii_ = nullptr;
};

}  // namespace

Status PostBoxesTestMain(Handle, SystemTable*) {
  auto* post = LocateProtocol<PostManagerProtocol>();
  if (!post) {
    DebugPrint("post boxes: no post manager");
    return EFI_NOT_FOUND;
  }
  PostBoxes boxes(*post);
  const Status status = boxes.Run();
  if (Failed(status)) DebugPrint("post boxes: %r", status);
  return status;
}

}  // namespace board
