// The values that the form set allows at each place of TXR_SETUP: the options of a one-of, the range of a numeric.
// The form set records them as it declares its questions, so that what may be passed to the processor is declared
// once, with the question that sets it.
#pragma once

#include <cstdint>
#include <vector>

namespace ocform {

class ValueRules {
 public:
  void Options(uint16_t offset, std::vector<uint64_t> values) { rules_.push_back({offset, std::move(values), 0, 0}); }
  void Range(uint16_t offset, uint64_t minimum, uint64_t maximum) { rules_.push_back({offset, {}, minimum, maximum}); }

  // Whether some question at the offset allows the value; a place that no question sets allows any.
  bool Allows(uint16_t offset, uint64_t value) const;

 private:
  struct Rule {
    uint16_t offset;
    std::vector<uint64_t> values;  // empty for a range
    uint64_t minimum;
    uint64_t maximum;
  };
  std::vector<Rule> rules_;
};

}  // namespace ocform
