#include "pages/clock/date_time_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/nodes/widget_events.h"
#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

constexpr uint32_t kTitle = 40963;
constexpr uint32_t kYear = 40967;
constexpr uint32_t kMonth = 40970;
constexpr uint32_t kDay = 40973;
constexpr uint32_t kHour = 40977;
constexpr uint32_t kMinute = 40980;
constexpr uint32_t kSecond = 40983;
constexpr uint32_t kSave = 40985;
constexpr uint32_t kCancel = 40986;

bool Same(const Time& a, const Time& b) { return std::memcmp(&a, &b, sizeof(Time)) == 0; }

class DateTimeDialogTest : public dialog_fixture::DialogTest, public DateTimeDialogNeeds {
 protected:
  // ---- DateTimeDialogNeeds; the tree and the scale are the dialog fixture's.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  Time& DateTimeValue() override { return record_; }
  Status ClockRead(Time& now) override {
    now = clock_;
    return EFI_SUCCESS;
  }
  Status ClockWrite(const Time& time) override {
    ++writes_;
    if (Failed(refusal_)) return refusal_;
    clock_ = time;
    return EFI_SUCCESS;
  }
  void ClockWriteFailedNotice(Status failure) override { notices_.push_back(failure); }
  void PopupBackToMainPage() override { ++backs_; }

  // What the tree does for the shown object: calls the item's `onEvent`, as the events of its kind reach it.
  void Heard(uint32_t id, uint64_t value) {
    SetupTreeNode* node = FindShown(id);
    ASSERT_NE(node, nullptr) << "no object " << id << " on the screen";
    OwnItemData* own = node->item->OwnData();
    ASSERT_TRUE(own && own->onEvent) << id << " hears nothing";
    own->onEvent(*node->item, value);
  }
  void Tick() { Heard(40960, 0); }
  // The user types a value into a field: the edit begins, the tree stores the value, and the field hears of it.
  void Type(uint32_t id, TimeField field, uint16_t value) {
    Heard(id, kOwnFieldEditBegins);
    DateTimeFieldEdit(record_, field, value);
    Heard(id, 0);
  }

  Time clock_{.year = 2024, .month = 2, .day = 29, .hour = 23, .minute = 59, .second = 58};
  Time record_{};
  Status refusal_ = EFI_SUCCESS;
  int writes_ = 0;
  int backs_ = 0;
  std::vector<Status> notices_;
  DateTimeDialog dialog_{*this};
};

TEST_F(DateTimeDialogTest, TheFieldsFollowTheClockUntilAnEditBegins) {
  dialog_.DateTimeDialogOpen();
  ASSERT_NE(dialog_.Root(), nullptr);
  EXPECT_EQ(Tree().LastShown(), dialog_.Root());
  EXPECT_EQ(ShownString(kTitle), Str::DateTimeTitle);
  EXPECT_TRUE(Same(record_, clock_));

  const struct {
    uint32_t id;
    uint32_t subKind;
  } fields[] = {{kYear, 0x10020}, {kMonth, 0x10021},  {kDay, 0x10022},
                {kHour, 0x10023}, {kMinute, 0x10024}, {kSecond, 0x10025}};
  for (const auto& field : fields) {
    SetupTreeNode* node = FindShown(field.id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(node->item->subKind), field.subKind) << field.id;
  }

  clock_.second = 59;
  Tick();
  EXPECT_EQ(record_.second, 59) << "the seconds advance";

  Type(kHour, TimeField::Hour, 7);
  EXPECT_FALSE(dialog_.Ticking());
  clock_.minute = 0;
  Tick();
  EXPECT_EQ(record_.hour, 7) << "the clock no longer overwrites the edit";
  EXPECT_EQ(record_.minute, 59);

  // Opening it again follows the clock once more, in a new tree.
  dialog_.DateTimeDialogOpen();
  EXPECT_TRUE(dialog_.Ticking());
  EXPECT_TRUE(Same(record_, clock_));
}

TEST_F(DateTimeDialogTest, SaveWritesTheEditedRecordAndCancelLeavesTheClock) {
  dialog_.DateTimeDialogOpen();
  Type(kYear, TimeField::Year, 2023);
  EXPECT_EQ(record_.day, 28) << "no 29 February in 2023";
  Heard(kCancel, 0);
  EXPECT_EQ(backs_, 1);
  EXPECT_EQ(writes_, 0);
  EXPECT_EQ(clock_.year, 2024);

  dialog_.DateTimeDialogOpen();
  Type(kMonth, TimeField::Month, 3);
  Type(kDay, TimeField::Day, 31);
  Heard(kSave, 0);
  EXPECT_EQ(writes_, 1);
  EXPECT_EQ(backs_, 2);
  EXPECT_TRUE(Same(clock_, record_));
  EXPECT_EQ(clock_.month, 3);
  EXPECT_EQ(clock_.day, 31);
}

TEST_F(DateTimeDialogTest, ARefusedTimeIsToldAndTheDialogStaysWithTheEdits) {
  refusal_ = EFI_INVALID_PARAMETER;
  const Time before = clock_;
  dialog_.DateTimeDialogOpen();
  Type(kMinute, TimeField::Minute, 15);
  Heard(kSave, 0);
  EXPECT_EQ(notices_, std::vector<Status>{EFI_INVALID_PARAMETER});
  EXPECT_EQ(backs_, 0);
  EXPECT_EQ(Tree().LastShown(), dialog_.Root());
  EXPECT_EQ(record_.minute, 15);
  EXPECT_TRUE(Same(clock_, before));

  refusal_ = EFI_SUCCESS;
  Heard(kSave, 0);
  EXPECT_EQ(backs_, 1);
  EXPECT_EQ(clock_.minute, 15);
}

}  // namespace
