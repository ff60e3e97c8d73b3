// The Brisk page's boot priority as numbers: which places of BootOrder its list shows, and the BootOrder that a drag
// of the shown entries makes. The list leaves out the disabled placeholders and the hidden or switched-off options,
// so a drag permutes the shown places alone; every other entry keeps its place and every option stays exactly once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "pages/front/boot_list.h"
#include "uefi/base.h"

// The placeholder that BootOrder keeps for a disabled option.
inline constexpr uint16_t kBootOrderPlaceholder = 0xFFFF;

// The places of `order` whose option `shown` accepts, the placeholder never, in order.
std::vector<size_t> BootOrderShownSlots(std::span<const uint16_t> order,
                                        const std::function<bool(uint16_t option)>& shown);

// `order` with the shown places taking `dragged` in turn. Nothing when `dragged` is not a rearrangement of the
// options at the shown places (another count, an option added, lost or repeated).
std::optional<std::vector<uint16_t>> BootOrderFromDrag(std::span<const uint16_t> order,
                                                       std::span<const size_t> shownSlots,
                                                       std::span<const uint16_t> dragged);
