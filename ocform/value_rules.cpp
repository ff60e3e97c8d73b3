#include "ocform/value_rules.h"

#include <algorithm>

namespace ocform {

bool ValueRules::Allows(uint16_t offset, uint64_t value) const {
  bool governed = false;
  for (const Rule& rule : rules_) {
    if (rule.offset != offset) continue;
    governed = true;
    const bool allowed = rule.values.empty()
                             ? value >= rule.minimum && value <= rule.maximum
                             : std::find(rule.values.begin(), rule.values.end(), value) != rule.values.end();
    if (allowed) return true;
  }
  return !governed;
}

}  // namespace ocform
