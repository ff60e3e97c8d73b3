// The setup engine's parser takes the overclocking form set like any other: every form becomes a page, and nothing
// in it stops the parse.
#include "ocform/form_set.h"
#include "tests/host/forms/parser/parser_fixture.h"

namespace {

using parser_fixture::ParserTest;

constexpr size_t kOcForms = 22;

TEST_F(ParserTest, TheOverclockingFormSetParsesIntoItsPages) {
  const auto list = ocform::OcFormPackageList();
  ASSERT_TRUE(list);
  HiiHandle handle = nullptr;
  ASSERT_EQ(db->NewPackageList(db, reinterpret_cast<const HiiPackageListHeader*>(list->list.data()), nullptr, &handle),
            EFI_SUCCESS);
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  EXPECT_TRUE(box.messages.empty());
  std::vector<FormId> forms;
  for (const Page& page : data.pages) {
    if (page.hii == handle) forms.push_back(page.form);
  }
  EXPECT_EQ(forms.size(), kOcForms);
}

}  // namespace
