// Engine controls over hand-made IFR ops, for the tests of the nodes' unit.
#pragma once

#include <memory>
#include <vector>

#include "forms/setup_data.h"
#include "gui/tree/setup_tree_node.h"
#include "hii/ifr.h"
#include "uefi/bytes.h"

namespace nodes_test {

inline constexpr QuestionId kQuestion = 0x21;
inline constexpr StringId kPrompt = 1;
inline constexpr StringId kHelp = 2;

// A question op: prompt 1, help 2, question 0x21 of store 1 at `offset`, `flags` at 13, then `tail`.
inline std::vector<uint8_t> QuestionOp(hii::IfrOp op, uint16_t offset, uint8_t flags, const std::vector<uint8_t>& tail,
                                       uint8_t questionFlags = 0) {
  ByteWriter out;
  out.U8(Raw(op)).U8(0).U16(kPrompt).U16(kHelp).U16(kQuestion).U16(1).U16(offset).U8(questionFlags).U8(flags);
  out.Bytes(tail);
  std::vector<uint8_t> bytes = out.Take();
  bytes[1] = static_cast<uint8_t>(bytes.size());
  return bytes;
}

// A statement op: prompt 1, help 2, then `tail`.
inline std::vector<uint8_t> StatementOp(hii::IfrOp op, const std::vector<uint8_t>& tail = {}) {
  ByteWriter out;
  out.U8(Raw(op)).U8(0).U16(kPrompt).U16(kHelp);
  out.Bytes(tail);
  std::vector<uint8_t> bytes = out.Take();
  bytes[1] = static_cast<uint8_t>(bytes.size());
  return bytes;
}

inline std::vector<uint8_t> Le(uint64_t value, size_t width) {
  std::vector<uint8_t> bytes(width);
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A NUMERIC op of `width` bytes with the display bits of `display`, and its limits.
inline std::vector<uint8_t> NumericOp(uint8_t width, uint8_t display, uint64_t minimum, uint64_t maximum,
                                      uint64_t step) {
  const uint8_t sizeCode = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
  return QuestionOp(hii::IfrOp::Numeric, 0, static_cast<uint8_t>(sizeCode | display),
                    Concat({Le(minimum, width), Le(maximum, width), Le(step, width)}));
}

// A control whose op is `op`; the control keeps the bytes.
inline Control MakeControl(ControlType type, std::vector<uint8_t> op, VariableIndex variable = 30) {
  Control control;
  control.hii = reinterpret_cast<HiiHandle>(uintptr_t{0x1000});
  control.type = type;
  control.variable = variable;
  control.question = kQuestion;
  control.op = IfrPosition::At(std::make_shared<const std::vector<uint8_t>>(std::move(op)), 0);
  return control;
}

// The value item of an engine control.
inline GuiItem ValueItem(const Control& control) {
  GuiItem item;
  item.kind = GuiItemKind::Engine;
  item.subKind = ItemSubKind::Value;
  item.data = &control;
  return item;
}

}  // namespace nodes_test
