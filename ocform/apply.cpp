/*
 * Sends the saved settings to the processor's configuration service by walking one constant table,
 * kSettings. TxrApplySettings finds the service and picks ApplyNumbered or ApplyTyped by revision.
 * Both loops ask Outgoing for each entry's value: it checks the memory switch, then the entry's
 * condition through Holds, then the value rules, and last converts the value if needed. An empty
 * result means that the entry is skipped. Statuses collect in a FirstError, so one refused setting
 * does not stop the ones after it, and the commit still follows.
 */
#include "ocform/apply.h"

#include "protocols/processor_services.h"
#include "uefi/handles.h"

namespace ocform {
namespace {

// The group of settings that the second revision's setters take.
constexpr uint32_t kOverclockingGroup = 2;
constexpr uint32_t kSocVoltageTop = 1550;  // mV, identifier 0
// 160 steps per volt make 6.25 mV a step. Identifiers count downwards from the top voltage, so a
// larger identifier means a lower voltage.
constexpr uint32_t kVidStepsPerVolt = 160;
constexpr uint32_t kMillivoltsPerVolt = 1000;
constexpr uint16_t kNoParameter = 0;
// Both zero markers are also the defaults in Setting, so an entry that leaves out its parameter or
// token is skipped for that revision.
constexpr uint32_t kNoToken = 0;

// The condition looks at the raw field, before any conversion. ControlOn does not look at the
// value at all, so a value of 0 or 255 can pass it; the NotAuto and ControlOnNotAuto cases exist
// for fields where 255 means that nothing is to be sent.
enum class When : uint8_t {
  NotAuto,           // the value is not 255
  NotZero,           // the value is not 0
  ControlOn,         // the byte at `control` is 1
  ControlOnNotAuto,  // the byte at `control` is 1 and the value is not 255
  NotAutoOneOf,      // the value is not 15
  // The first revision always passes it, the second unless it is 255.
  FirstAlwaysSecondNotAuto,
  // The byte at `control` is 1 and the processor has separate CCD and IOD voltages.
  ControlOnSeparateVddg,
};

enum class Setter : uint8_t { Switch, Byte, Word };

enum class Value : uint8_t {
  Field,         // the field's value (the low 16 bits for a word setter)
  One,           // the constant 1: a switch to manual that precedes its value
  SocVoltageId,  // the voltage as the processor's identifier
};

// Keep the members in this order: the table uses designated initializers, which C++ accepts only
// in declaration order. A `control` of 0 means that the entry has no control byte, so a field at
// offset 0 of the record could not serve as one.
struct Setting {
  uint16_t offset;
  uint8_t width = 1;
  When when = When::NotAuto;
  uint16_t control = 0;
  // Passed only while memory overclocking is enabled.
  bool memory = false;
  uint16_t parameter = kNoParameter;  // First revision
  uint32_t token = kNoToken;          // Second revision
  Setter setter = Setter::Byte;
  Value value = Value::Field;
};

#define AT(field) static_cast<uint16_t>(offsetof(TxrSetup, field))
// The width comes from the record itself. If a field of TxrSetup changes its type, the size sent
// to the first revision follows, but the entry's setter for the second revision has to be changed
// by hand.
#define FIELD(field) .offset = AT(field), .width = sizeof(TxrSetup::field)

// Entries are sent from top to bottom, so a control with an entry of its own stands above the
// values that it releases, as trcControl does above trc. A field may appear twice: vddp first
// sends the constant 1 as the manual switch and then the voltage, and vddgCcd goes out under a
// second token when the voltages are separate.
constexpr Setting kSettings[] = {
    {FIELD(memOverclock), .parameter = 22, .token = 0x593292BE},
    {FIELD(memClockSpeed), .memory = true, .parameter = 12, .token = 0xE0604CE9},
    {FIELD(tcl), .memory = true, .parameter = 13, .token = 0xB2D12C4E},
    {FIELD(trcdrd), .memory = true, .parameter = 14, .token = 0xB22E12F7},
    {FIELD(trcdwr), .memory = true, .parameter = 15, .token = 0xB3840F07},
    {FIELD(trp), .memory = true, .parameter = 16, .token = 0xA2D655C8},
    {FIELD(tras), .memory = true, .parameter = 17, .token = 0x03E98A84},
    {FIELD(trcControl), .when = When::NotZero, .memory = true, .parameter = 34, .token = 0xBBC7849A},
    {FIELD(trc), .when = When::ControlOn, .control = AT(trcControl), .memory = true, .parameter = 35,
     .token = 0x5B082A2B},
    {FIELD(trrdS), .memory = true, .parameter = 36, .token = 0x50B2D463},
    {FIELD(trrdL), .memory = true, .parameter = 37, .token = 0xFC23535E},
    {FIELD(tfawControl), .when = When::NotZero, .memory = true, .parameter = 38, .token = 0xB36B7473},
    {FIELD(tfaw), .when = When::ControlOn, .control = AT(tfawControl), .memory = true, .parameter = 39,
     .token = 0xDE1D6178},
    {FIELD(twtrS), .memory = true, .parameter = 40, .token = 0xEB6A9FE9},
    {FIELD(twtrL), .memory = true, .parameter = 41, .token = 0x5782D479},
    {FIELD(twrControl), .when = When::NotZero, .memory = true, .parameter = 42, .token = 0x5C26F15B},
    {FIELD(twr), .when = When::ControlOn, .control = AT(twrControl), .memory = true, .parameter = 43,
     .token = 0x4FC9F17E},
    {FIELD(trcpageControl), .when = When::NotZero, .memory = true, .parameter = 44, .token = 0x2BC2CA69},
    {FIELD(trcpage), .when = When::ControlOn, .control = AT(trcpageControl), .memory = true, .parameter = 45,
     .token = 0x1A82F1F6, .setter = Setter::Word},
    {FIELD(trdrdScLControl), .when = When::NotZero, .memory = true, .parameter = 46, .token = 0xC71A49AA},
    {FIELD(trdrdScL), .when = When::ControlOn, .control = AT(trdrdScLControl), .memory = true, .parameter = 47,
     .token = 0x6A594A63},
    {FIELD(twrwrScLControl), .when = When::NotZero, .memory = true, .parameter = 48, .token = 0x91371469},
    {FIELD(twrwrScL), .when = When::ControlOn, .control = AT(twrwrScLControl), .memory = true, .parameter = 49,
     .token = 0xA148AB5F},
    {FIELD(trfcControl), .when = When::NotZero, .memory = true, .parameter = 50, .token = 0x86ED48B5},
    {FIELD(trfc), .when = When::ControlOn, .control = AT(trfcControl), .memory = true, .parameter = 51,
     .token = 0x49714C55, .setter = Setter::Word},
    {FIELD(trfc2Control), .when = When::NotZero, .memory = true, .parameter = 52, .token = 0x6D8E4884},
    {FIELD(trfc2), .when = When::ControlOn, .control = AT(trfc2Control), .memory = true, .parameter = 53,
     .token = 0xEF6CF7B3, .setter = Setter::Word},
    {FIELD(trfc4Control), .when = When::NotZero, .memory = true, .parameter = 54, .token = 0xFBB240FD},
    {FIELD(trfc4), .when = When::ControlOn, .control = AT(trfc4Control), .memory = true, .parameter = 55,
     .token = 0x4A05C5E2, .setter = Setter::Word},
    {FIELD(tcwl), .memory = true, .parameter = 67, .token = 0xBDBA463D},
    {FIELD(trtp), .memory = true, .parameter = 66, .token = 0x88B9F33B},
    {FIELD(tcke), .memory = true, .parameter = 72, .token = 0x5EF92FB0},
    {FIELD(trdwr), .memory = true, .parameter = 64, .token = 0x7636900E},
    {FIELD(twrrd), .memory = true, .parameter = 65, .token = 0x8FD5A3D2},
    {FIELD(twrwrSc), .memory = true, .parameter = 61, .token = 0x4DE9DD1F},
    {FIELD(twrwrSd), .memory = true, .parameter = 62, .token = 0xA95E4B3B},
    {FIELD(twrwrDd), .memory = true, .parameter = 63, .token = 0x9E720EC8},
    {FIELD(trdrdSc), .memory = true, .parameter = 58, .token = 0x2E199CAA},
    {FIELD(trdrdSd), .memory = true, .parameter = 59, .token = 0x6AD7647F},
    {FIELD(trdrdDd), .memory = true, .parameter = 60, .token = 0xA1E46AFC},
    {FIELD(procOdt), .memory = true, .parameter = 57, .token = 0xE74CFD9B},
    {FIELD(cmd2T), .parameter = 76, .token = 0x0677966C},
    {FIELD(gearDownMode), .parameter = 77, .token = 0x68444D72},
    {FIELD(powerDownEnable), .parameter = 80, .token = 0x2D3BB9D8},
    {FIELD(cadBusTimingControl), .parameter = 81, .token = 0x264B7625},
    {FIELD(addrCmdSetup), .when = When::ControlOn, .control = AT(cadBusTimingControl), .parameter = 82,
     .token = 0x1E974F51},
    {FIELD(csOdtSetup), .when = When::ControlOn, .control = AT(cadBusTimingControl), .parameter = 83,
     .token = 0x3B1B99E9},
    {FIELD(ckeSetup), .when = When::ControlOn, .control = AT(cadBusTimingControl), .parameter = 84,
     .token = 0x37D13B99},
    {FIELD(cadBusDriveStrengthControl), .parameter = 85, .token = 0xDB047BEB},
    {FIELD(clkDrvStren), .when = When::ControlOnNotAuto, .control = AT(cadBusDriveStrengthControl), .parameter = 86,
     .token = 0xD8ADC426},
    {FIELD(addrCmdDrvStren), .when = When::ControlOnNotAuto, .control = AT(cadBusDriveStrengthControl), .parameter = 87,
     .token = 0xF91E8072},
    {FIELD(csOdtDrvStren), .when = When::ControlOnNotAuto, .control = AT(cadBusDriveStrengthControl), .parameter = 88,
     .token = 0x7BBE9AF1},
    {FIELD(ckeDrvStren), .when = When::ControlOnNotAuto, .control = AT(cadBusDriveStrengthControl), .parameter = 89,
     .token = 0x1014364F},
    {FIELD(dataBusControl), .parameter = 68, .token = 0x9CC11046},
    {FIELD(rttNom), .when = When::ControlOnNotAuto, .control = AT(dataBusControl), .parameter = 69,
     .token = 0xBFFF404B},
    {FIELD(rttWr), .when = When::ControlOnNotAuto, .control = AT(dataBusControl), .parameter = 70, .token = 0xA80353D7},
    {FIELD(rttPark), .when = When::ControlOnNotAuto, .control = AT(dataBusControl), .parameter = 71,
     .token = 0x58BF5D3E},
    {FIELD(meshlaneClock), .token = 0xF1823F38},
    {FIELD(socVoltage), .when = When::NotZero, .parameter = 27, .token = 0x4CAD640C, .value = Value::SocVoltageId},
    {FIELD(socOcMode), .when = When::FirstAlwaysSecondNotAuto, .parameter = 28, .token = 0x8A109D3F,
     .setter = Setter::Switch},
    {FIELD(fabricSetting), .token = 0xF0947E37},
    {FIELD(vddp), .when = When::ControlOn, .control = AT(vddpControl), .parameter = 74, .value = Value::One},
    {FIELD(vddp), .when = When::ControlOn, .control = AT(vddpControl), .parameter = 75, .token = 0xAB4BABF4,
     .setter = Setter::Word},
    {FIELD(vddgCcd), .when = When::ControlOn, .control = AT(vddgControl), .token = 0xEE9F031C, .setter = Setter::Word},
    {FIELD(vddgCcd), .when = When::ControlOnSeparateVddg, .control = AT(vddgControl), .token = 0xC286E57A,
     .setter = Setter::Word},
    {FIELD(vddgIod), .when = When::ControlOnSeparateVddg, .control = AT(vddgControl), .token = 0x93CA7EA3,
     .setter = Setter::Word},
    {FIELD(ln2Mode), .when = When::NotAutoOneOf, .token = 0xFF02, .setter = Setter::Switch},
};

#undef FIELD
#undef AT

// Copies the field's bytes over the low end of a zeroed 32-bit value, which relies on
// little-endian order: the two bytes 38 01 give 0x0138, or 312. The width must not exceed four
// bytes.
uint32_t FieldValue(Bytes setup, const Setting& setting) {
  uint32_t value = 0;
  BytesCopy(MutableBytesOf(value), setup.subspan(setting.offset, setting.width));
  return value;
}

bool Holds(const TxrSetup& setup, const Setting& setting, uint32_t value, ConfigRevision revision) {
  const Bytes bytes = BytesOf(setup);
  // For trc this reads the byte of trcControl, where the form stores 0 for Auto and 1 for Manual.
  // A control byte of 255, which other controls use for Auto, also counts as off because the test
  // is for exactly 1.
  const bool controlOn = setting.control != 0 && bytes[setting.control] == 1;
  switch (setting.when) {
    case When::NotAuto: return value != kAuto;
    case When::NotZero: return value != 0;
    case When::ControlOn: return controlOn;
    case When::ControlOnNotAuto: return controlOn && value != kAuto;
    case When::NotAutoOneOf: return value != kAutoOneOf;
    // In the first revision a 255 passes this condition too and then depends on the value rules
    // alone.
    case When::FirstAlwaysSecondNotAuto: return revision == ConfigRevision::Numbered || value != kAuto;
    case When::ControlOnSeparateVddg: return controlOn && setup.separateVddg == 1;
  }
  return false;
}

// The value to pass, or nothing when the setting is not passed at all. A value that no question of the form set
// allows (written by another driver or an operating system) is never passed on.
std::optional<uint32_t> Outgoing(const TxrSetup& setup, const Setting& setting, ConfigRevision revision,
                                 const ValueRules& rules) {
  // Memory entries need exactly 1 here, so the Auto value 255 holds them all back. The entry for
  // memOverclock is not marked as a memory entry itself, and neither are the command rate and bus
  // settings, which pass without it.
  if (setting.memory && setup.memOverclock != 1) return std::nullopt;
  const uint32_t value = FieldValue(BytesOf(setup), setting);
  // The rules see the field as stored, not the converted result. The SoC voltage is therefore
  // checked in millivolts, and the constant 1 for vddp is held back together with its voltage when
  // that voltage is not allowed.
  if (!Holds(setup, setting, value, revision) || !rules.Allows(setting.offset, value)) return std::nullopt;
  switch (setting.value) {
    case Value::Field: return value;
    case Value::One: return 1;
    case Value::SocVoltageId: {
      const auto id = SocVoltageId(value);
      // A voltage without an identifier drops the entry, just as an unmet condition does; no error
      // is reported for it.
      if (!id) return std::nullopt;
      return *id;
    }
  }
  return std::nullopt;
}

// Keeps the first failure and ignores later ones, so the caller sees what went wrong first and not
// a follow-up error from the commit. It stays EFI_SUCCESS when nothing fails.
class FirstError {
 public:
  void Add(Status status) {
    if (Failed(status) && !Failed(first_)) first_ = status;
  }
  Status status() const { return first_; }

 private:
  Status first_ = EFI_SUCCESS;
};

// The first revision has no begin or end: each parameter is set by number, and one commit closes
// the run. Entries without a parameter number, such as meshlaneClock, are passed over.
Status ApplyNumbered(TxrConfigServiceProtocol& service, const TxrSetup& setup, const ValueRules& rules) {
  FirstError result;
  for (const Setting& setting : kSettings) {
    if (setting.parameter == kNoParameter) continue;
    const auto value = Outgoing(setup, setting, ConfigRevision::Numbered, rules);
    if (!value) continue;
    // The size belongs to what is sent, not to where it came from. The SoC voltage is read from a
    // wider field but leaves as a one-byte identifier, and the constant 1 is one byte as well,
    // while trfc goes out with its field's full width.
    uint32_t size = setting.value == Value::Field ? setting.width : 1;
    // The service takes the size and the value by address, so both are fresh locals in each round
    // and nothing carries over to the next parameter.
    uint64_t wide = *value;
    result.Add(service.SetParameter(&service, setting.parameter, &size, &wide));
  }
  result.Add(service.Commit(&service));
  return result.status();
}

Status ApplyTyped(TxrConfigServiceProtocol& service, const TxrSetup& setup, const ValueRules& rules) {
  // A failed begin returns here, before any setter, commit or end. Once it has succeeded, the code
  // below must not return early, or the sequence would stay open; that is why later statuses go
  // into `result` and not through TRY.
  TRY(service.Begin(&service));
  FirstError result;
  result.Add(service.SelectGroup(&service, kOverclockingGroup));
  for (const Setting& setting : kSettings) {
    if (setting.token == kNoToken) continue;
    const auto value = Outgoing(setup, setting, ConfigRevision::Typed, rules);
    if (!value) continue;
    switch (setting.setter) {
      case Setter::Switch:
        result.Add(service.SetSwitch(&service, kOverclockingGroup, setting.token, static_cast<uint8_t>(*value)));
        break;
      case Setter::Byte:
        result.Add(service.Set8(&service, kOverclockingGroup, setting.token, static_cast<uint8_t>(*value)));
        break;
      case Setter::Word:
        // The cast keeps the low 16 bits. The form limits vddp and the VDDG voltages to 65535, so
        // a value within that range loses nothing here.
        result.Add(service.Set16(&service, kOverclockingGroup, setting.token, static_cast<uint16_t>(*value)));
        break;
    }
  }
  result.Add(service.Commit(&service));
  result.Add(service.End(&service));
  return result.status();
}

}  // namespace

std::optional<uint8_t> SocVoltageId(uint32_t millivolts) {
  if (millivolts == 0 || millivolts > kSocVoltageTop) return std::nullopt;
  // Multiplying before dividing keeps the fraction until the end: 1100 mV gives 450 * 160 / 1000 =
  // 72. The division rounds down, so a voltage between two steps gets the higher step: 1103 mV
  // gives 71, which is 1106.25 mV. The largest result is 247, for 1 mV, so it fits in a byte.
  return static_cast<uint8_t>((kSocVoltageTop - millivolts) * kVidStepsPerVolt / kMillivoltsPerVolt);
}

Status TxrApplySettings(const TxrSetup& setup, ConfigRevision revision, const ValueRules& rules) {
  auto* service = LocateProtocol<TxrConfigServiceProtocol>();
  if (!service) return EFI_NOT_FOUND;
  return revision == ConfigRevision::Numbered ? ApplyNumbered(*service, setup, rules)
                                              : ApplyTyped(*service, setup, rules);
}

}  // namespace ocform
