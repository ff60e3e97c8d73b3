#include "forms/parser/dynamic_pages.h"

#include "tests/host/forms/parser/parser_fixture.h"

namespace {

using namespace parser_fixture;
using namespace hii;

constexpr Guid kSetGuid = "B5C0FFEE-0000-4000-8000-000000000001"_guid;
constexpr Guid kStaticSetGuid = "B5C0FFEE-0000-4000-8000-000000000002"_guid;
constexpr Guid kStaticListGuid = "B5C0FFEE-0000-4000-8000-000000000003"_guid;
constexpr Guid kBufferGuid = "B5C0FFEE-0000-4000-8000-000000000004"_guid;

// A driver's form set with `questions` checkboxes on its second form.
std::vector<uint8_t> DriverForms(const Guid& guid, size_t questions, uint16_t storeSize = 8) {
  FormSetBuilder set({.guid = guid, .title = 2});
  set.VarStore(VarStoreInfo{.id = 1, .guid = kBufferGuid, .name = "Drv", .size = storeSize});
  set.Form({.id = 1, .title = 3}, [&] { set.Ref({.prompt = 4, .form = 2}); });
  set.Form({.id = 2, .title = 5}, [&] {
    for (size_t i = 0; i < questions; ++i) {
      set.CheckBox({.question = QuestionId(10 + i), .prompt = 6, .varStore = 1, .offset = uint16_t(i)});
    }
  });
  return *set.Finish();
}

class DynamicPagesTest : public ParserTest {
 protected:
  void SetUp() override {
    Publish(DriverForms(kStaticSetGuid, 1), kStaticListGuid);
    ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
    ASSERT_EQ(StoredDynamicPageCount(), 1u);
  }
  // The root page's entries that lead into a list.
  size_t RootEntriesOf(HiiHandle list) const {
    size_t count = 0;
    for (ControlIndex index : data.pages[kRootPage].controls) count += index != 0 && data.controls[index].hii == list;
    return count;
  }
  size_t LiveSetupPages() const {
    size_t count = 0;
    for (const Page& page : data.pages) count += page.hii && page.life == PageLife::Live;
    return count;
  }
};

TEST_F(DynamicPagesTest, AddedUpdatedAndRemovedListChangesThePagesAndTheCount) {
  const HiiHandle list = Publish(DriverForms(kSetGuid, 2));
  EXPECT_TRUE(parser.notifications().pending());
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_FALSE(parser.notifications().pending());
  ASSERT_EQ(LivePagesOf(list).size(), 2u);
  EXPECT_EQ(StoredDynamicPageCount(), 2u);
  EXPECT_EQ(parser.handles().entries.size(), 3u) << "the new list goes before the engine's entry";
  EXPECT_EQ(parser.handles().entries[1].hii, list);
  EXPECT_EQ(cache.size, data.variables.size());
  EXPECT_FALSE(cache.loaded.empty()) << "the new stores are read";
  EXPECT_EQ(view.built.size(), 2u);
  const PageIndex top = LivePagesOf(list)[0]->index;
  const PageIndex second = LivePagesOf(list)[1]->index;

  // An update with the same forms keeps the pages where they were.
  view.shown = second;
  Update(list, DriverForms(kSetGuid, 2));
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  std::vector<const Page*> pages = LivePagesOf(list);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->index, top);
  EXPECT_EQ(pages[1]->index, second);
  EXPECT_EQ(data.controls[pages[0]->controls[0]].destinationPage, second);
  EXPECT_EQ(data.controls[pages[1]->controls[1]].hii, list);
  EXPECT_EQ(view.showRequests, std::vector<PageIndex>{second}) << "the page shown is shown again";
  EXPECT_EQ(StoredDynamicPageCount(), 2u);
  ASSERT_EQ(RootEntriesOf(list), 1u) << "the updated list keeps its entry on the root page";
  for (ControlIndex index : data.pages[kRootPage].controls) {
    if (index != 0 && data.controls[index].hii == list) EXPECT_EQ(data.controls[index].destinationPage, top);
  }

  // An update that changes a form's size: the form is parsed anew and the old page dies.
  Update(list, DriverForms(kSetGuid, 5));
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  pages = LivePagesOf(list);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1]->controls.size(), 5u);
  EXPECT_EQ(data.controls[pages[0]->controls[0]].destinationPage, pages[1]->index);
  EXPECT_EQ(data.pages[second].life, PageLife::Dead);

  // Removal: the pages are never shown again and the count goes down.
  const size_t before = LiveSetupPages();
  ASSERT_EQ(db->RemovePackageList(db, list), EFI_SUCCESS);
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_TRUE(LivePagesOf(list).empty());
  EXPECT_EQ(LiveSetupPages(), before - 2);
  EXPECT_EQ(StoredDynamicPageCount(), 1u);
  for (const Control& control : data.controls) EXPECT_NE(control.hii, list);
  EXPECT_EQ(RootEntriesOf(list), 0u);
}

TEST_F(DynamicPagesTest, ListAddedAndRemovedInOneTurnLeavesNothing) {
  const size_t pages = data.pages.size();
  const HiiHandle list = Publish(DriverForms(kSetGuid, 2));
  ASSERT_EQ(db->RemovePackageList(db, list), EFI_SUCCESS);
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  EXPECT_EQ(data.pages.size(), pages);
  EXPECT_FALSE(parser.handles().IndexOf(list));
  EXPECT_EQ(StoredDynamicPageCount(), 1u);
}

TEST_F(DynamicPagesTest, ListAddedAndUpdatedInOneTurnArrivesOnceAsItStands) {
  const HiiHandle list = Publish(DriverForms(kSetGuid, 2));
  Update(list, DriverForms(kSetGuid, 4));
  ASSERT_EQ(dynamic.HiiNotifyQueueRun(), EFI_SUCCESS);
  const std::vector<const Page*> pages = LivePagesOf(list);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1]->controls.size(), 4u);
  EXPECT_EQ(StoredDynamicPageCount(), 2u);
}

TEST_F(DynamicPagesTest, DrainKeepsOneNoticeOfEachChange) {
  const HiiHandle listed = parser.handles().entries[0].hii;
  PackageNotifyQueue& queue = parser.notifications();
  queue.Queue(listed, PackageChange::Removed);
  queue.Queue(listed, PackageChange::Added);
  queue.Queue(listed, PackageChange::Removed);
  queue.Queue(listed, PackageChange::Added);
  EXPECT_EQ(queue.HiiNotifyListDrain(parser.handles()), EFI_SUCCESS);
  ASSERT_EQ(queue.notices().size(), 2u);
  EXPECT_EQ(queue.notices()[0].change, PackageChange::Removed);
  EXPECT_EQ(queue.notices()[1].change, PackageChange::Added);
  EXPECT_EQ(queue.HiiNotifyListRemoveMatching(PackageNotifyQueue::RemoveMode::AllOfList, 0), EFI_SUCCESS);
  EXPECT_EQ(queue.notices().size(), 1u);
  EXPECT_EQ(queue.HiiNotifyListRemove(0), EFI_SUCCESS);
  EXPECT_EQ(queue.HiiNotifyListRemove(0), EFI_INVALID_PARAMETER);
}

}  // namespace
