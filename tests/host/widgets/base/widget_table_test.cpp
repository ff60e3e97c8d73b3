// The widget class table: each listed type makes its widget under the parent, held by its view; the types of no
// class make nothing.
#include "widgets/base/widget_table.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/host/widgets/base/widget_fixture.h"

namespace {

using widget_fixture::WidgetTest;

using WidgetTableTest = WidgetTest;

TEST_F(WidgetTableTest, EveryListedTypeMakesItsWidgetUnderTheParentOnce) {
  WidgetFactory factory;
  std::set<WidgetTypeId> seen;
  for (const WidgetClassEntry& entry : WidgetClassTable()) {
    SCOPED_TRACE(static_cast<uint32_t>(entry.type));
    // Only the table's opening entry has no maker; the types that the tree or nobody makes are not listed.
    EXPECT_EQ(entry.make == nullptr, entry.type == WidgetTypeId::None);
    EXPECT_NE(entry.type, WidgetTypeId::PlainView);
    EXPECT_NE(entry.type, WidgetTypeId::Nothing);
    if (!entry.make) continue;
    EXPECT_TRUE(seen.insert(entry.type).second) << "listed twice";
    TreeWidget* widget = factory.CreateWidget(entry.type, *container_);
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->View(), nullptr);
    EXPECT_EQ(widget->View()->GetParent(), container_);
    EXPECT_EQ(widget->View()->GetControl(), &widget->Controller());
    EXPECT_EQ(widget->Controller().ReferenceCount(), 1);  // only the view holds it
    container_->RemoveChild(*widget->View());
  }
}

TEST_F(WidgetTableTest, TypesOfNoClassMakeNothing) {
  WidgetFactory factory;
  for (WidgetTypeId type :
       {WidgetTypeId::None, WidgetTypeId::Nothing, WidgetTypeId::PlainView, WidgetTypeId{999}, WidgetTypeId{2012}}) {
    SCOPED_TRACE(static_cast<uint32_t>(type));
    EXPECT_EQ(factory.CreateWidget(type, *container_), nullptr);
  }
  EXPECT_TRUE(container_->Children().empty());
}

}  // namespace
