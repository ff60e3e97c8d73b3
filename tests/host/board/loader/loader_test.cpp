#include "board/loader/loader.h"

#include <gtest/gtest.h>

#include "board/loader/board_volume.h"

// The host build links no volume into the loader.
Bytes loader::BoardVolume() { return {}; }

namespace loader {
namespace {

// A system table that holds only configuration tables, and a DXE services table whose Dispatch follows a script.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSystem;
    dispatchResults_.clear();
    dispatchCalls_ = 0;
    dxe_.Dispatch = &ScriptedDispatch;
  }
  void TearDown() override { gSystem = saved_; }

  void UseTables(std::vector<ConfigurationTable> tables) {
    tables_ = std::move(tables);
    system_.numberOfTableEntries = tables_.size();
    system_.configurationTable = tables_.data();
    gSystem = &system_;
  }

  static Status EFIAPI ScriptedDispatch() {
    const size_t call = dispatchCalls_++;
    return call < dispatchResults_.size() ? dispatchResults_[call] : EFI_NOT_FOUND;
  }

  static inline std::vector<Status> dispatchResults_;
  static inline size_t dispatchCalls_ = 0;
  DxeServices dxe_{};

 private:
  SystemTable* saved_ = nullptr;
  SystemTable system_{};
  std::vector<ConfigurationTable> tables_;
};

TEST_F(LoaderTest, FindsTheDxeServicesAmongTheConfigurationTables) {
  int other = 0;
  UseTables({{"EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid, &other}, {DxeServices::kTableGuid, &dxe_}});
  EXPECT_EQ(FindDxeServices(), &dxe_);
  UseTables({{"EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid, &other}});
  EXPECT_EQ(FindDxeServices(), nullptr);
}

TEST_F(LoaderTest, DispatchesUntilARoundStartsNothing) {
  dispatchResults_ = {EFI_SUCCESS, EFI_SUCCESS, EFI_SUCCESS, EFI_NOT_FOUND, EFI_SUCCESS};
  EXPECT_EQ(DispatchAll(dxe_), 3u);
  EXPECT_EQ(dispatchCalls_, 4u);

  dispatchCalls_ = 0;
  dispatchResults_ = {EFI_ALREADY_STARTED};
  EXPECT_EQ(DispatchAll(dxe_), 0u);
  EXPECT_EQ(dispatchCalls_, 1u);
}

TEST_F(LoaderTest, ADispatchThatNeverEndsIsCutOff) {
  dispatchResults_.assign(kMaxDispatchRounds * 2, EFI_SUCCESS);
  EXPECT_EQ(DispatchAll(dxe_), kMaxDispatchRounds);
  EXPECT_EQ(dispatchCalls_, kMaxDispatchRounds);
}

}  // namespace
}  // namespace loader
