#include "gui/nodes/style_table.h"

#include <algorithm>
#include <utility>

namespace {

// How a style entry's 16 value bytes become an attribute's data.
enum class AttrKind {
  None,
  SignedX,    // an i32 position scaled across
  SignedY,    // an i32 position scaled down
  UnsignedX,  // a u32 size scaled across
  UnsignedY,  // a u32 size scaled down
  Word,       // four bytes as they are: a colour or a plain number
  Byte,
  TwoBytes,  // an image id
  EightBytes,
  Guid,  // sixteen bytes: a font, an image or an icon GUID
};

struct IdRange {
  int32_t first;
  int32_t last;
};

struct KindRanges {
  AttrKind kind;
  std::span<const IdRange> ids;
};

constexpr IdRange kSignedX[] = {{301, 301}, {322, 322}, {333, 334}};
constexpr IdRange kSignedY[] = {{302, 302}, {323, 323}};
constexpr IdRange kUnsignedX[] = {{303, 303}, {350, 351}, {362, 365}, {402, 404}, {513, 513}, {527, 527}, {537, 537}};
constexpr IdRange kUnsignedY[] = {{304, 304}, {310, 310}, {512, 512}, {528, 528}, {538, 538}};
// 396, a label's background colour, is read by the buttons like 397 beside it.
constexpr IdRange kWord[] = {{305, 306}, {314, 317}, {336, 347}, {389, 389},
                             {396, 397}, {407, 407}, {517, 518}, {1000, 1024}};
constexpr IdRange kByte[] = {{312, 312}, {328, 332}, {335, 335}, {348, 349}, {352, 355}, {366, 366},
                             {388, 388}, {390, 395}, {398, 401}, {405, 406}, {408, 409}};
// 380, the hover-focused icon's GUID, sits among the other icon GUIDs.
constexpr IdRange kGuid[] = {{309, 309}, {313, 313}, {324, 324}, {326, 327}, {367, 368},
                             {370, 371}, {377, 381}, {501, 510}, {514, 516}, {519, 526},
                             {529, 536}, {539, 548}, {559, 561}, {565, 571}, {573, 581}};
constexpr IdRange kEightBytes[] = {{356, 361}, {387, 387}};
constexpr IdRange kTwoBytes[] = {{372, 373}, {375, 376}, {382, 386}, {549, 558}, {562, 564}, {582, 597}, {599, 605}};

constexpr KindRanges kKinds[] = {
    {AttrKind::SignedX, kSignedX},     {AttrKind::SignedY, kSignedY},
    {AttrKind::UnsignedX, kUnsignedX}, {AttrKind::UnsignedY, kUnsignedY},
    {AttrKind::Word, kWord},           {AttrKind::Byte, kByte},
    {AttrKind::Guid, kGuid},           {AttrKind::EightBytes, kEightBytes},
    {AttrKind::TwoBytes, kTwoBytes},
};

AttrKind KindOf(int32_t id) {
  for (const KindRanges& kind : kKinds)
    for (const IdRange& range : kind.ids)
      if (id >= range.first && id <= range.last) return kind.kind;
  return AttrKind::None;
}

uint32_t ValueU32(const StyleEntry& entry) {
  uint32_t value = 0;
  for (size_t i = 0; i < sizeof(uint32_t); ++i) value |= uint32_t{entry.value[i]} << (8 * i);
  return value;
}

std::array<uint8_t, sizeof(uint32_t)> Le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

// A stored value times the factor, truncated towards zero.
uint32_t ScaleSigned(uint32_t stored, double factor) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<double>(static_cast<int32_t>(stored)) * factor));
}
uint32_t ScaleUnsigned(uint32_t stored, double factor) {
  return static_cast<uint32_t>(static_cast<double>(stored) * factor);
}

void AppendEntry(std::unique_ptr<NodeAttr>& list, const StyleEntry& entry, StyleScale scale) {
  const std::span<const uint8_t> value(entry.value);
  switch (KindOf(entry.attribute)) {
    case AttrKind::None: return;
    case AttrKind::SignedX: NodeAttrAppend(list, entry.attribute, Le32(ScaleSigned(ValueU32(entry), scale.x))); return;
    case AttrKind::SignedY: NodeAttrAppend(list, entry.attribute, Le32(ScaleSigned(ValueU32(entry), scale.y))); return;
    case AttrKind::UnsignedX:
      NodeAttrAppend(list, entry.attribute, Le32(ScaleUnsigned(ValueU32(entry), scale.x)));
      return;
    case AttrKind::UnsignedY:
      NodeAttrAppend(list, entry.attribute, Le32(ScaleUnsigned(ValueU32(entry), scale.y)));
      return;
    case AttrKind::Word: NodeAttrAppend(list, entry.attribute, value.first(sizeof(uint32_t))); return;
    case AttrKind::Byte: NodeAttrAppend(list, entry.attribute, value.first(sizeof(uint8_t))); return;
    case AttrKind::TwoBytes: NodeAttrAppend(list, entry.attribute, value.first(sizeof(uint16_t))); return;
    case AttrKind::EightBytes: NodeAttrAppend(list, entry.attribute, value.first(sizeof(uint64_t))); return;
    case AttrKind::Guid: NodeAttrAppend(list, entry.attribute, value); return;
  }
}

bool IsTableEnd(const StyleEntry& entry) { return entry.style == 0 && entry.attribute == 0; }

}  // namespace

std::span<const StyleEntry> StyleFindRun(std::span<const StyleEntry> table, NodeStyleId style) {
  const auto wanted = static_cast<uint32_t>(style);
  for (size_t i = 0; i < table.size() && !IsTableEnd(table[i]); ++i) {
    if (table[i].style != wanted) continue;
    size_t end = i;
    while (end < table.size() && !IsTableEnd(table[end]) && !(table[end].style == wanted && table[end].attribute == 0))
      ++end;
    return table.subspan(i, end - i);
  }
  return {};
}

std::unique_ptr<NodeAttr> NodeAttrsFromStyle(std::span<const StyleEntry> run, StyleScale scale) {
  std::unique_ptr<NodeAttr> list;
  for (const StyleEntry& entry : run) AppendEntry(list, entry, scale);
  return list;
}

void TreeApplyStyles(SetupTreeNode& node, std::span<const StyleEntry> table, StyleScale scale) {
  TreeForEach(node, [&](SetupTreeNode& at) {
    at.RaiseTo(NodeUpdateLevel::Content);
    // A style that a table lacks leaves the node's own list; a run of no entries (its end entry at once) empties it.
    const auto wanted = static_cast<uint32_t>(at.style);
    const bool listed = std::any_of(table.begin(), std::find_if(table.begin(), table.end(), IsTableEnd),
                                    [&](const StyleEntry& entry) { return entry.style == wanted; });
    if (listed) at.attributes = NodeAttrsFromStyle(StyleFindRun(table, at.style), scale);
  });
}
