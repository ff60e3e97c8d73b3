// The "Brisk System Tuning" profile: which of Power Saving, Normal, Orba Optimal or Customized the platform's Setup
// variable names, how choosing one sets the overclock settings, and how a change of those settings by hand turns the
// profile to Customized. The values change in setup's working copies and are saved with every other setting.
#pragma once

#include <cstdint>
#include <optional>

class SystemTuningNeeds {
 public:
  // A saved change needs a reset to take effect.
  virtual void SetResetPending() = 0;

 protected:
  ~SystemTuningNeeds() = default;
};

enum class TuningProfile : uint8_t { PowerSaving = 0, Normal = 1, OrbaOptimal = 2, Customized = 3 };

struct TuningChoice {
  uint8_t profile = 0;
  uint8_t count = 0;
};

class SystemTuning {
 public:
  static constexpr uint8_t kProfileCount = 4;

  explicit SystemTuning(SystemTuningNeeds& needs) : needs_(needs) {}

  // The current profile and how many there are; none without the Setup variable.
  std::optional<TuningChoice> TuningProfileGet() const;
  // Applies a profile that differs from the current one and asks for a reset.
  void TuningProfileSet(uint8_t profile);
  // Remembers the profile and the overclock bytes that it set, as they stand.
  void TuningProfileSync();
  // A change of the overclock bytes since they were remembered makes the profile Customized.
  void TuningProfileCheck();

 private:
  struct OcBytes {
    uint8_t ecoMode;
    uint8_t precisionBoost;

    bool operator==(const OcBytes&) const = default;
  };
  static std::optional<OcBytes> OcBytesRead();
  void Remember();

  SystemTuningNeeds& needs_;
  std::optional<uint8_t> rememberedProfile_;
  std::optional<OcBytes> rememberedOc_;
};
