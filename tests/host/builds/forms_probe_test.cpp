// The whole setup driver on the host firmware: started from its volume, it parses the form sets that drivers
// publish, builds its cache over their stores, takes a change, and follows package lists that come and go.
#include "builds/forms_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/test_forms/test_forms_driver.h"
#include "engine/setup_data_section.h"
#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_firmware.h"

namespace {

using namespace hii;

constexpr Guid kDriverFile = "5E2A9C41-7B36-4D18-A0F5-93C1D8E46B27"_guid;
constexpr Guid kSetGuid = "D3C0FFEE-0000-4000-8000-000000000001"_guid;
constexpr Guid kOtherSetGuid = "D3C0FFEE-0000-4000-8000-000000000002"_guid;
constexpr Guid kStoreGuid = "D3C0FFEE-0000-4000-8000-000000000003"_guid;
constexpr Guid kListGuid = "D3C0FFEE-0000-4000-8000-000000000004"_guid;
constexpr VarStoreId kBuffer = 1;
constexpr VarStoreId kEfi = 2;
constexpr Variable kTuning{u"Tuning", kStoreGuid};

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string bytes = text.str();
  return {bytes.begin(), bytes.end()};
}

// A form set with every kind of question over a buffer store and a UEFI variable store, on two forms.
std::vector<uint8_t> EveryKindOfQuestion(const Guid& guid) {
  FormSetBuilder set({.guid = guid, .title = 2, .help = 3});
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kStoreGuid, .name = "Config", .size = 64});
  set.VarStore(EfiVarStoreInfo{.id = kEfi, .guid = kStoreGuid, .name = "Tuning", .size = 8});
  set.Form({.id = 1, .title = 10}, [&] {
    set.Subtitle({.prompt = 11});
    set.Text({.prompt = 12, .help = 13, .text = 14});
    set.OneOf({.question = 0x100,
               .prompt = 20,
               .varStore = kEfi,
               .offset = 0,
               .size = 2,
               .options = {{.text = 22, .value = 7}, {.text = 23, .value = 9, .standardDefault = true}}});
    set.CheckBox({.question = 0x101, .prompt = 25, .varStore = kEfi, .offset = 2, .standardDefault = true});
    set.SuppressIf(EqIdVal(0x101, 0), [&] {
      set.Numeric({.question = 0x102, .prompt = 26, .varStore = kEfi, .offset = 4, .size = 4, .maximum = 1000});
    });
    set.String({.question = 0x103, .prompt = 28, .varStore = kBuffer, .offset = 8, .maxSize = 8});
    set.Password({.question = 0x104, .prompt = 29, .varStore = kBuffer, .offset = 24, .maxSize = 4});
    set.Date({.question = 0x105, .prompt = 30, .storage = TimeStorage::RealTimeClock});
    set.Time({.question = 0x106, .prompt = 31, .varStore = kBuffer, .offset = 40});
    set.OrderedList({.question = 0x107,
                     .prompt = 32,
                     .varStore = kBuffer,
                     .offset = 44,
                     .maxContainers = 3,
                     .options = {{.text = 33, .value = 1}, {.text = 34, .value = 2}}});
    set.Action({.question = 0x109, .prompt = 36});
    set.Ref({.question = 0x10A, .prompt = 38, .form = 2});
  });
  set.Form({.id = 2, .title = 40},
           [&] { set.CheckBox({.question = 0x110, .prompt = 41, .varStore = kBuffer, .offset = 48}); });
  return *set.Finish();
}

// The text between the first `begin` and the next `end` after it; empty when either is missing.
std::string Between(const std::string& log, std::string_view begin, std::string_view end) {
  const size_t start = log.find(begin);
  if (start == std::string::npos) return {};
  const size_t stop = log.find(end, start);
  return stop == std::string::npos ? std::string() : log.substr(start, stop - start);
}

class FormsProbeTest : public testing::Test {
 protected:
  FormsProbeTest() {
    const std::vector<uint8_t> packages = FileBytes(SETUP_STRINGS_PACKAGE_LIST);
    const std::vector<uint8_t> volume =
        fv_pack::Volume({{kDriverFile,
                          FfsFileType::Driver,
                          {fv_pack::FreeformGuidSection(kSetupDataSectionGuid, FileBytes(ENGINE_SETUP_DATA_FILE))}}});
    packages_ = packages;
    DriverOptions options;
    options.filePath = OwnedDevicePath().Append(path_node::kFirmwareFile, BytesOf(kDriverFile));
    options.device = *HostHii::Of(firmware_).AddVolume(volume);
    options.imageProtocols = {{HiiPackageListProtocol::kGuid, packages_.data()}};
    run_ = firmware_.StartDriver(
        [this](Handle image, SystemTable* system) {
          return SetupDriverEntry(image, system, kSetupUiFormsProbeBuild, engine_);
        },
        std::move(options));
  }
  ~FormsProbeTest() override { engine_.reset(); }

  const HiiDatabaseProtocol* Database() { return engine_->hii().database; }
  HiiHandle Publish(Bytes formPackage) {
    const Bytes list[] = {formPackage};
    const std::vector<uint8_t> packageList = *PackageList(kListGuid, list);
    HiiHandle handle = nullptr;
    EXPECT_EQ(Database()->NewPackageList(Database(), reinterpret_cast<const HiiPackageListHeader*>(packageList.data()),
                                         nullptr, &handle),
              EFI_SUCCESS);
    return handle;
  }
  size_t LivePagesOf(HiiHandle list) const {
    size_t count = 0;
    for (const Page& page : engine_->setupData().pages) count += page.hii == list && page.life == PageLife::Live;
    return count;
  }
  uint64_t DynamicPageCount() { return kDynamicPageCountVariable.ReadAs<uint64_t>().ValueOr(UINT64_MAX); }
  uint64_t CachedDynamicPageCount() {
    uint64_t count = UINT64_MAX;
    EXPECT_EQ(engine_->variableCache().VarCacheGetValue(engine_variable::kDynamicPageCount, 0, MutableBytesOf(count)),
              EFI_SUCCESS);
    return count;
  }
  VariableIndex VariableNamed(StringView name) {
    const std::vector<VariableRecord>& variables = engine_->setupData().variables;
    for (VariableIndex index = 0; index < variables.size(); ++index)
      if (variables[index].name == name && variables[index].vendor == kStoreGuid) return index;
    ADD_FAILURE() << "no variable of that name";
    return 0;
  }

  HostFirmware firmware_;
  std::vector<uint8_t> packages_;
  std::unique_ptr<SetupEngine> engine_;
  ImageRun run_;
};

TEST_F(FormsProbeTest, ParsesCachesAndTakesAChangeOfAStore) {
  ASSERT_EQ(run_.status, EFI_SUCCESS);
  const uint8_t tuning[8] = {9, 0, 1, 0, 0x2C, 0x01, 0, 0};
  ASSERT_EQ(kTuning.Write(kVariableNvBootRuntime, tuning), EFI_SUCCESS);
  const HiiHandle list = Publish(EveryKindOfQuestion(kSetGuid));

  ASSERT_EQ(FormsProbeRun(*engine_), EFI_SUCCESS);
  EXPECT_EQ(LivePagesOf(list), 2u);
  EXPECT_EQ(DynamicPageCount(), 1u);
  EXPECT_EQ(CachedDynamicPageCount(), 1u);
  size_t controls = 0;
  for (const Control& control : engine_->setupData().controls) controls += control.hii == list;
  EXPECT_GE(controls, 11u) << "every question of both forms";

  // The UEFI variable store is cached as stored; a change by a control reaches storage once written.
  const VariableIndex index = VariableNamed(u"Tuning");
  VariableCache& cache = engine_->variableCache();
  uint32_t numeric = 0;
  ASSERT_EQ(cache.VarCacheGetValue(index, 4, MutableBytesOf(numeric)), EFI_SUCCESS);
  EXPECT_EQ(numeric, 300u);
  const uint8_t changed[] = {7, 0};
  ASSERT_EQ(cache.VarCacheSetValue(index, 0, changed), EFI_SUCCESS);
  EXPECT_TRUE(cache.changesPending());
  const Result<PoolBuffer> value = cache.VarCacheGetCopy(index);
  ASSERT_TRUE(value);
  ASSERT_EQ(cache.VarWriteByIndex(index, *value), EFI_SUCCESS);
  const Result<PoolBuffer> stored = kTuning.Read();
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::vector<uint8_t>(stored->begin(), stored->begin() + 2), std::vector<uint8_t>({7, 0}));

  // The conditions read the same cache: clearing the checkbox hides the numeric.
  const Control* hidden = nullptr;
  for (const Control& control : engine_->setupData().controls)
    if (control.hii == list && control.question == 0x102) hidden = &control;
  ASSERT_TRUE(hidden);
  EXPECT_EQ(engine_->conditions().ControlEvalCondition(*hidden), ControlState::Normal);
  const uint8_t cleared[] = {0};
  ASSERT_EQ(cache.VarCacheSetValue(index, 2, cleared), EFI_SUCCESS);
  EXPECT_EQ(engine_->conditions().ControlEvalCondition(*hidden), ControlState::Hidden);
}

TEST_F(FormsProbeTest, APackageListAddedUpdatedAndRemovedWhileTheEngineRunsChangesThePagesAndTheCount) {
  ASSERT_EQ(run_.status, EFI_SUCCESS);
  ASSERT_EQ(FormsProbeRun(*engine_), EFI_SUCCESS);
  EXPECT_EQ(DynamicPageCount(), 0u);
  DynamicPages& dynamic = engine_->forms()->dynamicPages;

  const HiiHandle list = Publish(EveryKindOfQuestion(kSetGuid));
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_EQ(LivePagesOf(list), 2u);
  EXPECT_EQ(DynamicPageCount(), 1u);
  EXPECT_EQ(CachedDynamicPageCount(), 1u);
  EXPECT_EQ(engine_->variableCache().VarCache()->size(), engine_->setupData().variables.size())
      << "the cache grows with the variables that the new list brings";

  // The driver rebuilds its forms: one form now.
  FormSetBuilder smaller({.guid = kSetGuid, .title = 2});
  smaller.Form({.id = 1, .title = 10}, [&] { smaller.Subtitle({.prompt = 11}); });
  const std::vector<uint8_t> updated = *smaller.Finish();
  const Bytes packages[] = {updated};
  const std::vector<uint8_t> packageList = *PackageList(kListGuid, packages);
  ASSERT_EQ(Database()->UpdatePackageList(Database(), list,
                                          reinterpret_cast<const HiiPackageListHeader*>(packageList.data())),
            EFI_SUCCESS);
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_EQ(LivePagesOf(list), 1u);
  EXPECT_EQ(DynamicPageCount(), 1u);

  ASSERT_EQ(Database()->RemovePackageList(Database(), list), EFI_SUCCESS);
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_EQ(LivePagesOf(list), 0u);
  EXPECT_EQ(DynamicPageCount(), 0u);
  EXPECT_EQ(CachedDynamicPageCount(), 0u);

  // Another driver's list still joins after that.
  const HiiHandle other = Publish(EveryKindOfQuestion(kOtherSetGuid));
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_EQ(LivePagesOf(other), 2u);
  EXPECT_EQ(DynamicPageCount(), 1u);
}

}  // namespace

namespace {

TEST_F(FormsProbeTest, TheTestDriverIsCalledBackAndGetsWhatIsSaved) {
  ASSERT_EQ(run_.status, EFI_SUCCESS);
  ASSERT_EQ(firmware_.StartDriver(TestFormsDriverMain).status, EFI_SUCCESS);
  testing::internal::CaptureStderr();
  const Status probed = FormsProbeRun(*engine_);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(probed, EFI_SUCCESS);

  EXPECT_NE(log.find("TestForms: callback FORM_OPEN question 2001 type 9 value 0"), std::string::npos) << log;
  EXPECT_NE(log.find("TestForms: callback RETRIEVE question 2001 type 1 value 0"), std::string::npos);

  // In CHANGING the driver has the new value, the browser's copy the old one.
  const std::string change =
      Between(log, "TestForms: callback CHANGING question 2001 type 1 value 201", "cached test value 01 02");
  EXPECT_NE(change.find("TestForms: browser copy Success: OFFSET=0&WIDTH=2&VALUE=0000"), std::string::npos) << log;
  EXPECT_NE(change.find("TestForms: callback CHANGED question 2001 type 1 value 201"), std::string::npos);

  const std::string save = Between(log, "test save begins", "test save ends: Success");
  EXPECT_NE(save.find("&OFFSET=0&WIDTH=2&VALUE=0201\n"), std::string::npos) << log;
  EXPECT_NE(save.find("TestForms: store now 01 02: Success"), std::string::npos);

  const std::string rewrite = Between(log, "TestForms: rewrote the value to 606", "cached test value 06 06: Success");
  EXPECT_NE(rewrite.find("TestForms: callback CHANGED question 2001 type 1 value 606"), std::string::npos) << log;

  const std::string refused = Between(log, "refused save begins", "refused save ends: Aborted");
  EXPECT_FALSE(refused.empty()) << log;
  EXPECT_EQ(refused.find("RouteConfig"), std::string::npos);

  // Loading defaults asks for a reset, which saving keeps; the end of setup tells the drivers that their forms close.
  engine_->stateMarks().SetResetPending();
  EXPECT_TRUE(engine_->forms()->save.setupResetRequired);
  testing::internal::CaptureStderr();
  engine_->EngineCleanup(EFI_SUCCESS);
  const std::string closing = testing::internal::GetCapturedStderr();
  EXPECT_NE(closing.find("TestForms: callback FORM_CLOSE question 2001 type 1 value 201"), std::string::npos)
      << closing;
}

}  // namespace
