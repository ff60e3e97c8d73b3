// A driver of the machine tests that asks the user things while setup runs, as a driver does from its form's
// callback: when setup opens its form set it shows a message box, a control popup and a progress box, and from
// inside the progress box a second message box, through the post-manager protocol. It says in the debug log when
// each box opens and what each gave back, so that a test can answer the boxes by key and read the answers. At one
// step the progress box stays up until a key is pressed, so that a test can look at it.
#include <array>
#include <utility>
#include <vector>

#include "board/test_forms/test_forms_publish.h"
#include "protocols/post_manager.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"
#include "uefi/simple_text_input.h"
#include "uefi/system_table.h"

namespace board {
namespace {

constexpr Guid kFormSetGuid = "E3B1A6C4-2F58-4D97-8A0C-6B41D92F7E51"_guid;
constexpr Guid kPackageListGuid = "E3B1A6C4-2F58-4D97-8A0C-6B41D92F7E52"_guid;
constexpr Guid kStoreGuid = "E3B1A6C4-2F58-4D97-8A0C-6B41D92F7E53"_guid;
constexpr char kStoreName[] = "KestrelonBoxesStore";
constexpr uint16_t kStoreId = 1;
constexpr uint16_t kMainForm = 1;
constexpr uint16_t kCheckQuestion = 0x3001;
constexpr uint8_t kCallbackFlag = 0x04;
constexpr size_t kStoreSize = 1;

enum BoxString : StringId {
  kLanguageName = 1,
  kTitle,
  kHelp,
  kFormTitle,
  kCheckPrompt,
  kPopupTitle,
  kPopupHelp,
  kSilent,
  kBalanced,
  kFullSpeed,
};

constexpr hii::StringEntry kStrings[] = {
    {kLanguageName, u"English"},
    {kTitle, u"Fan headers"},
    {kHelp, u"The fan headers' own checks"},
    {kFormTitle, u"Fan headers"},
    {kCheckPrompt, u"Header check"},
    {kPopupTitle, u"Fan profile"},
    {kPopupHelp, u"The profile that the headers start with"},
    {kSilent, u"Silent"},
    {kBalanced, u"Balanced"},
    {kFullSpeed, u"Full speed"},
};

// The message-box kind of the protocol's type argument with Ok and Cancel buttons.
constexpr uint8_t kOkCancel = 2;

// The progress box climbs in these steps; at the hold it asks, from inside itself, whether to go on.
constexpr uint64_t kProgressStep = 20;
constexpr uint64_t kProgressHold = 60;
constexpr uint64_t kProgressFull = 100;
// At this step the driver works until a key arrives, with the box on the screen.
constexpr uint64_t kProgressLook = 40;
constexpr size_t kKeyPollMicroseconds = 10'000;

std::vector<uint8_t> PackageListBuild() {
  hii::FormSetBuilder set({.guid = kFormSetGuid, .title = kTitle, .help = kHelp});
  set.DefaultStore({.id = hii::kDefaultStoreStandard, .name = kTitle});
  set.VarStore(hii::VarStoreInfo{.id = kStoreId, .guid = kStoreGuid, .name = kStoreName, .size = kStoreSize});
  set.Form({.id = kMainForm, .title = kFormTitle}, [&] {
    set.Numeric({.question = kCheckQuestion,
                 .prompt = kCheckPrompt,
                 .flags = kCallbackFlag,
                 .varStore = kStoreId,
                 .offset = 0,
                 .size = kStoreSize,
                 .maximum = 0xFF});
  });
  return test_forms::TestPackageList(kPackageListGuid, set, kLanguageName, kStrings);
}

class SetupBoxesDriver {
 public:
  Status Start() {
    database_ = LocateProtocol<HiiDatabaseProtocol>();
    if (!database_) return EFI_NOT_FOUND;
    access_ = {{ExtractConfig, RouteConfig, Callback}, this};
    return test_forms::TestFormsPublish(forms_, *database_, kStoreGuid, access_, PackageListBuild());
  }

 private:
  struct Access : HiiConfigAccessProtocol {
    SetupBoxesDriver* owner;
  };
  static SetupBoxesDriver& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }

  // The store is the driver's own and nobody asks for it; every request is refused.
  static Status EFIAPI ExtractConfig(const HiiConfigAccessProtocol*, const char16_t* request, const char16_t** progress,
                                     char16_t**) {
    if (progress) *progress = request;
    return EFI_NOT_FOUND;
  }
  static Status EFIAPI RouteConfig(const HiiConfigAccessProtocol*, const char16_t* configuration,
                                   const char16_t** progress) {
    if (progress) *progress = configuration;
    return EFI_NOT_FOUND;
  }

  static Status EFIAPI Callback(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question, IfrType,
                                IfrTypeValue*, BrowserActionRequest* request) {
    if (request) *request = BrowserActionRequest::None;
    if (action != BrowserAction::FormOpen || question != kCheckQuestion) return EFI_SUCCESS;
    SetupBoxesDriver& driver = Of(self);
    // Setup opens the form set once a hand-over; the boxes are asked once a boot.
    if (std::exchange(driver.asked_, true)) return EFI_SUCCESS;
    auto* post = LocateProtocol<PostManagerProtocol>();
    if (!post) {
      DebugPrint("setup boxes: no post manager");
      return EFI_SUCCESS;
    }
    driver.Ask(*post);
    return EFI_SUCCESS;
  }

  void Ask(PostManagerProtocol& post) {
    MessageBox(post);
    ControlPopup(post);
    ProgressBox(post);
    DebugPrint("setup boxes: done");
  }

  static void MessageBox(PostManagerProtocol& post) {
    DebugPrint("setup boxes: message box open");
    uint8_t button = 0xFF;
    const Status status = post.PostMsgBox(u"Fan header check",
                                          u"The CPU fan header reads no speed.\r\nCheck the headers again at the "
                                          u"next start?",
                                          kOkCancel, &button);
    DebugPrint("setup boxes: message box gave %r, button %u", status, button);
  }

  void ControlPopup(PostManagerProtocol& post) {
    DebugPrint("setup boxes: control popup open");
    std::array<ControlPopupItem, 3> items{{{.token = kSilent}, {.token = kBalanced}, {.token = kFullSpeed}}};
    uint16_t selection = 0xFFFF;
    const Status status =
        post.PostControlPopup(forms_.hii, kPopupTitle, kPopupHelp, items.data(), items.size(), &selection);
    DebugPrint("setup boxes: control popup gave %r, item %u", status, selection);
  }

  // A calibration with a progress box, which asks from inside itself whether to go on past the hold.
  static void ProgressBox(PostManagerProtocol& post) {
    void* box = nullptr;
    const Status opened =
        post.PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Open), u"Calibrating the fans",
                             u"Measuring each header's lowest speed", u"Please wait", 0, &box, nullptr);
    DebugPrint("setup boxes: progress box open: %r", opened);
    if (Failed(opened)) return;
    uint64_t percent = 0;
    bool goOn = true;
    while (goOn && percent < kProgressFull) {
      percent += kProgressStep;
      BoxKeyRecord key{};
      post.PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Update), nullptr, nullptr, nullptr, percent, &box,
                           &key);
      if (percent == kProgressLook) WaitForKey(percent);
      if (percent != kProgressHold) continue;
      DebugPrint("setup boxes: progress at %u, inner message box open", percent);
      uint8_t button = 0xFF;
      const Status asked = post.PostMsgBox(u"Calibrating the fans",
                                           u"The pump header is slower than expected.\r\nGo on?", kOkCancel, &button);
      DebugPrint("setup boxes: inner message box gave %r, button %u", asked, button);
      goOn = Succeeded(asked) && button == 0;
    }
    post.PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Close), nullptr, nullptr, nullptr, 0, &box,
                         nullptr);
    DebugPrint("setup boxes: progress box closed at %u", percent);
  }

  // Setup's loop does not run between the box's calls, so the key comes to the driver.
  static void WaitForKey(uint64_t percent) {
    DebugPrint("setup boxes: progress at %u, waiting for a key", percent);
    InputKey key{};
    while (Failed(gSystem->conIn->ReadKeyStroke(gSystem->conIn, &key))) gBoot->Stall(kKeyPollMicroseconds);
    DebugPrint("setup boxes: progress goes on past %u", percent);
  }

  HiiDatabaseProtocol* database_ = nullptr;
  Access access_{};
  test_forms::PublishedForms forms_;
  bool asked_ = false;
};

}  // namespace

Status SetupBoxesDriverMain(Handle, SystemTable* system) {
  SystemTableAttach(system);
  static SetupBoxesDriver driver;
  const Status status = driver.Start();
  DebugPrint("setup boxes: started: %r", status);
  return status;
}

}  // namespace board
