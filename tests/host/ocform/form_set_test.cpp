// The overclocking form set as the HII database receives it: its forms in package order, the hidden questions that
// carry the capability bytes, and texts that the setup shows.
#include "ocform/form_set.h"

#include <gtest/gtest.h>

#include "hii/ifr.h"
#include "hii/package.h"
#include "uefi/text.h"

namespace ocform {
namespace {

// The second byte of an op holds its length in the low seven bits. The top bit marks an op that
// opens a scope and has to be masked off.
constexpr size_t kOpLengthMask = 0x7F;
// A question starts with the 2-byte op header and the 2-byte ids of its prompt and help, so its
// own id is at 6. A form's id follows the op header directly.
constexpr size_t kQuestionIdAt = 6;
constexpr size_t kFormIdAt = 2;
constexpr uint16_t kFirstHidden = 122;
constexpr uint16_t kLastHidden = 234;

struct Op {
  hii::IfrOp code;
  Bytes bytes;
};

// The packages of a list by type, and the ops of a form package.
std::vector<Bytes> Packages(Bytes list, hii::PackageType type) {
  // The results are views into the list, which has to outlive them.
  std::vector<Bytes> found;
  for (size_t at = hii::kPackageListHeaderSize; at + hii::kPackageHeaderSize <= list.size();) {
    const uint32_t header = *ReadAt<uint32_t>(list, at);
    const size_t length = header & hii::kPackageMaxSize;
    // A length below the header size would stop the walk from advancing, and one past the end
    // would read outside the list. Either ends the walk with the packages found so far.
    if (length < hii::kPackageHeaderSize || at + length > list.size()) break;
    if (static_cast<hii::PackageType>(header >> hii::kPackageTypeShift) == type)
      found.push_back(list.subspan(at, length));
    at += length;
  }
  return found;
}

std::vector<Op> Ops(Bytes package) {
  std::vector<Op> ops;
  for (size_t at = hii::kPackageHeaderSize; at + 2 <= package.size();) {
    const size_t length = package[at + 1] & kOpLengthMask;
    // The same guard for ops: the 2-byte header is the least an op can have.
    if (length < 2 || at + length > package.size()) break;
    ops.push_back({static_cast<hii::IfrOp>(package[at]), package.subspan(at, length)});
    at += length;
  }
  return ops;
}

class OcFormSetTest : public testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, so a failed build leaves the list and the ops
  // empty and the tests then fail on their contents.
  OcFormSetTest() {
    auto built = OcFormPackageList();
    EXPECT_TRUE(built);
    if (built) list_ = std::move(built->list);
    const auto forms = Packages(list_, hii::PackageType::Forms);
    EXPECT_EQ(forms.size(), 1u);
    if (!forms.empty()) ops_ = Ops(forms[0]);
  }

  std::vector<uint8_t> list_;
  // Views into list_, which must not change once the ops are taken.
  std::vector<Op> ops_;
};

TEST_F(OcFormSetTest, FormsInPackageOrder) {
  std::vector<uint16_t> forms;
  for (const Op& op : ops_) {
    if (op.code == hii::IfrOp::Form) forms.push_back(*ReadAt<uint16_t>(op.bytes, kFormIdAt));
  }
  // Package order is not numeric order: 13 precedes 12, and 16 follows 36.
  EXPECT_EQ(forms, (std::vector<uint16_t>{11, 13, 12, 33, 14, 34, 15, 25, 26, 27, 28,
                                          29, 32, 30, 31, 35, 36, 16, 18, 19, 20, 21}));
}

TEST_F(OcFormSetTest, TheCapabilityBytesHaveTheirHiddenQuestions) {
  std::vector<uint16_t> hidden;
  size_t oneOfs = 0;
  for (const Op& op : ops_) {
    if (op.code == hii::IfrOp::OneOf) ++oneOfs;
    if (op.code != hii::IfrOp::Numeric) continue;
    const uint16_t question = *ReadAt<uint16_t>(op.bytes, kQuestionIdAt);
    if (question >= kFirstHidden && question <= kLastHidden) hidden.push_back(question);
  }
  // The range from 122 to 234 holds 113 ids. The size is asserted because front() and back() need
  // a vector that is not empty.
  ASSERT_EQ(hidden.size(), kLastHidden - kFirstHidden + 1u);
  EXPECT_EQ(hidden.front(), kFirstHidden);
  EXPECT_EQ(hidden.back(), kLastHidden);
  EXPECT_GT(oneOfs, 70u);
}

TEST_F(OcFormSetTest, TextsAsTheSetupShowsThem) {
  const auto strings = Packages(list_, hii::PackageType::Strings);
  ASSERT_EQ(strings.size(), 1u);
  const Bytes package = strings[0];
  // Searches the raw bytes of the 16-bit units without a terminator, so a match inside a longer
  // text counts too.
  const auto contains = [&](StringView text) {
    const Bytes wanted = BytesOfElements(text);
    return std::search(package.begin(), package.end(), wanted.begin(), wanted.end()) != package.end();
  };
  // Spelling is compared exactly, including the mixed MHZ and MHz and the space after "Enabled".
  for (StringView text : {u"ZEB Overclocking", u"Eco-Mode (65W)", u"8 Clk", u"0Ah Clk", u"1Bh Clk", u"0A Clk",
                          u"2133MHZ", u"2100MHz", u"68.6 ohm", u"Rtt_PARK Disable", u"Enabled ", u"10X"}) {
    EXPECT_TRUE(contains(text)) << ToUtf8(text);
  }
}

}  // namespace
}  // namespace ocform
