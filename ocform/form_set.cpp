/*
 * Builds the HII forms of the overclocking pages together with the rules for the values that their
 * questions may store. OcFormSet::Build declares the stores, runs the form methods in turn, and
 * packs the forms and their strings into one package list. Shared state grows as they run: S
 * assigns string ids, Byte assigns hidden questions to capability bytes, and OneOf and Numeric
 * record allowed values in the rules. The hidden questions and the string package write out what
 * was gathered, so they must come after the conditions and texts that feed them. TxrApplySettings
 * takes rules of the same type when it decides what to send.
 */
#include "ocform/form_set.h"

#include <algorithm>
#include <string_view>

#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "ocform/oc_form_driver.h"
#include "ocform/txr_setup.h"
#include "uefi/format.h"

namespace ocform {
namespace {

using hii::Expr;
using hii::FormId;
using hii::Question;
using hii::QuestionId;

constexpr hii::VarStoreId kTxrStore = 1;
constexpr hii::DefaultStoreId kManufacturingStore = 1;
constexpr char kEnglish[] = "en-US";
constexpr StringId kLanguageNameString = 1;

// Question flags: the browser calls the driver, and a change needs a reset to take effect.
constexpr uint8_t kCallback = 0x04;
constexpr uint8_t kResetRequired = 0x10;
constexpr uint8_t kVisible = kResetRequired;
constexpr uint8_t kVisibleCallback = kResetRequired | kCallback;

// The hidden questions that carry the capability bytes, for the conditions to test.
constexpr QuestionId kFirstHiddenQuestion = 122;
// The hidden questions take ids 122 to 234, right after the last voltage question, 121, and well
// below the ids from 2001 on. Build fails when conditions name more bytes than this.
constexpr size_t kHiddenQuestions = 113;
// The control value under which the current-value displays would be editable; no option has it.
constexpr uint16_t kNeverEditable = 15;
// Clock counts from this one on are written in hexadecimal.
constexpr uint32_t kFirstHexClock = 10;

enum Form : FormId {
  kWarningForm = 11,
  kMenuForm = 12,
  kDeclineForm = 13,
  kCpuForm = 14,
  kDdrMeshForm = 15,
  kSgoForm = 16,
  kSocVoltageForm = 18,
  kSocOcForm = 19,
  kVddpForm = 20,
  kVddgForm = 21,
  kCoreCountForm = 25,
  kDdrForm = 26,
  kMeshForm = 27,
  kDramTimingForm = 28,
  kDramControllerForm = 29,
  kCadBusForm = 30,
  kDataBusForm = 31,
  kDramPowerForm = 32,
  kOnboardVoltageForm = 33,
  kGfxForm = 34,
  kEcoForm = 35,
  kLn2Form = 36,
};

// Names the questions that a condition tests or that ManualTiming takes as its control; other
// questions use plain numbers where they are declared. Each timing control also claims the next
// number for its value, so 49 belongs to Trc and must not be given to another question.
enum QuestionNumber : QuestionId {
  kOverclockQuestion = 41,
  kTrcControlQuestion = 48,
  kTfawControlQuestion = 52,
  kTwrControlQuestion = 56,
  kTrcpageControlQuestion = 58,
  kTrdrdScLControlQuestion = 60,
  kTwrwrScLControlQuestion = 62,
  kTrfcControlQuestion = 64,
  kTrfc2ControlQuestion = 66,
  kTrfc4ControlQuestion = 68,
  kCadTimingQuestion = 86,
  kCadStrengthQuestion = 90,
  kDataBusQuestion = 95,
  kSgoQuestion = 100,
  kSgoLimitsQuestion = 101,
  kSgoScalarControlQuestion = 107,
  kThermalControlQuestion = 111,
  kVddpControlQuestion = 117,
  kVddgControlQuestion = 119,
  kVttControlQuestion = 16,
  kVddioControlQuestion = 2001,
};

struct Choice {
  String text;
  uint64_t value;
};
using Choices = std::vector<Choice>;

#define AT(field) static_cast<uint16_t>(offsetof(TxrSetup, field))

// The form set as its own source reads: each question with its store field, options, default and the condition
// under which it is shown. Texts are given where they are used; each distinct text becomes one string.
class OcFormSet {
 public:
  OcFormSet()
      : set_({.guid = kOcFormSetGuid, .title = S(u"ZEB Overclocking"), .help = S(u"ZEB Overclocking Setup Page")}) {}

  Result<OcFormPackages> Build();

 private:
  // Each distinct text once; ids follow the order of first use.
  StringId S(StringView text) {
    for (size_t index = 0; index < strings_.size(); ++index) {
      // Id 1 is kept for the language name, so the first text gets 2. The form set's title takes 2
      // and its help 3, and when MenuForm asks for the same title again it gets 2 back. Build
      // repeats this index-to-id formula when it writes the package, so the two must stay the
      // same.
      if (strings_[index] == text) return static_cast<StringId>(kLanguageNameString + 1 + index);
    }
    strings_.emplace_back(text);
    return static_cast<StringId>(kLanguageNameString + strings_.size());
  }

  // A capability or visibility byte, through its hidden question.
  Expr Byte(uint16_t offset) {
    const auto known = std::find(hidden_.begin(), hidden_.end(), offset);
    // The index is taken before push_back, which may invalidate the iterator. For a new offset it
    // equals the old size, which is just where the offset lands, so the id stays valid for the
    // whole build. Offsets must therefore never be removed from or reordered in this list.
    const size_t index = known - hidden_.begin();
    if (known == hidden_.end()) hidden_.push_back(offset);
    return Question(static_cast<QuestionId>(kFirstHiddenQuestion + index));
  }
  Expr On(uint16_t offset) { return Byte(offset) == 1; }

  template <typename Body>
  void Shown(const Expr& condition, Body body) {
    // Callers pass {} for a question without a condition. It is then emitted directly, with no
    // suppressing scope around it.
    if (condition.empty()) {
      body();
      return;
    }
    // HII states when to hide, while the callers state when to show, hence the negation.
    set_.SuppressIf(!condition, body);
  }

  // The heading that every form but the first begins with: its title, or a blank line, then a blank line.
  void Heading(StringView title) {
    set_.Subtitle({.prompt = S(title)});
    set_.Subtitle({.prompt = S(u" ")});
  }

  void Link(QuestionId question, StringView prompt, StringView help, FormId form, const Expr& shown) {
    Shown(shown, [&] { set_.Ref({.question = question, .prompt = S(prompt), .help = S(help), .form = form}); });
  }

  // Declares a choice question and records its option values as allowed for the field. Several
  // calls may name the same offset when the options differ between processors; each then hands its
  // own list to the rules. The option equal to `standard` becomes the default of both stores, so
  // `standard` must be among the choices or the question has no default.
  void OneOf(QuestionId question, StringView prompt, StringView help, uint16_t offset, uint8_t width,
             const Choices& choices, uint64_t standard, const Expr& shown, uint8_t flags = kVisible) {
    std::vector<hii::Option> options;
    std::vector<uint64_t> values;
    for (const Choice& choice : choices) {
      values.push_back(choice.value);
      options.push_back({.text = S(choice.text),
                         .value = choice.value,
                         .standardDefault = choice.value == standard,
                         .manufacturingDefault = choice.value == standard});
    }
    // Recorded outside Shown, so the rules do not depend on whether the question is visible on
    // this machine.
    rules_.Options(offset, std::move(values));
    // The options are moved out inside the body, so the body must run just once.
    Shown(shown, [&] {
      set_.OneOf({.question = question,
                  .prompt = S(prompt),
                  .help = S(help),
                  .flags = flags,
                  .varStore = kTxrStore,
                  .offset = offset,
                  .size = width,
                  .options = std::move(options)});
    });
  }

  void Numeric(QuestionId question, StringView prompt, StringView help, uint16_t offset, uint8_t width,
               uint64_t minimum, uint64_t maximum, uint64_t standard, const Expr& shown,
               hii::NumericDisplay display = hii::NumericDisplay::UnsignedDecimal) {
    // The same bounds go to the browser and to the rules, so what can be typed in and what may be
    // passed on agree. The bounds are inclusive in the form: a maximum of 1550 lets 1550 itself be
    // entered.
    rules_.Range(offset, minimum, maximum);
    Shown(shown, [&] {
      set_.Numeric({.question = question,
                    .prompt = S(prompt),
                    .help = S(help),
                    .flags = kVisible,
                    .varStore = kTxrStore,
                    .offset = offset,
                    .size = width,
                    .display = display,
                    .minimum = minimum,
                    .maximum = maximum,
                    .defaults = {{.value = standard}, {.store = kManufacturingStore, .value = standard}}});
    });
  }

  // A memory timing in clocks, shown while memory overclocking is enabled.
  void Timing(QuestionId question, StringView name, uint16_t offset, const Choices& clocks, uint16_t visibility) {
    // Auto is put in front of the given clocks, so callers list real clock counts alone. It stores
    // 255, which the NotAuto condition in the settings table leaves unsent.
    Choices choices = {{u"Auto", kAuto}};
    choices.insert(choices.end(), clocks.begin(), clocks.end());
    OneOf(question, name, Help(u"The %s timing in memory clocks. Auto keeps the memory's own value.", name), offset, 1,
          choices, kAuto, On(visibility) && Question(kOverclockQuestion) == 1);
  }

  // A timing control (Auto or Manual) and the value that it releases.
  void ManualTiming(QuestionId control, StringView name, uint16_t controlOffset, uint16_t controlVisibility,
                    uint16_t offset, uint8_t width, uint64_t minimum, uint64_t maximum, uint64_t standard,
                    uint16_t visibility) {
    // The control is stored as 0 or 1, not as 255 for Auto. The settings table matches this: it
    // sends the control when it is not zero and the value when the control is exactly 1. Changing
    // either coding means changing the other side too.
    const String controlName = String(name) + u" Ctrl";
    OneOf(control, controlName, Help(u"Manual sets %s by hand; Auto keeps the memory's own value.", name),
          controlOffset, 1, {{u"Auto", 0}, {u"Manual", 1}}, 0,
          On(controlVisibility) && Question(kOverclockQuestion) == 1);
    // The value takes the id after its control, so Tfaw has 52 for the control and 53 for the
    // value. It needs both overclocking and Manual to be shown. Hiding it does not clear the
    // stored number; the control byte is what keeps that number from being sent.
    Numeric(control + 1, name, Help(u"The %s timing in memory clocks, in hexadecimal.", name), offset, width, minimum,
            maximum, standard, On(visibility) && Question(kOverclockQuestion) == 1 && Question(control) == 1,
            hii::NumericDisplay::Hex);
  }

  // The format must hold exactly one %s, which takes the timing's name.
  String Help(StringView format, StringView name) { return StrFormat(format, name); }

  static Choices Clocks(uint32_t first, uint32_t last) {
    Choices choices;
    // Both ends are included: Clocks(4, 12) gives nine choices, from "4 Clk" to "0Ch Clk".
    for (uint32_t count = first; count <= last; ++count) choices.push_back(Clock(count));
    return choices;
  }
  // For timings whose allowed counts have gaps. The braces at the call matter: Clocks({5, 14})
  // would be two choices, while Clocks(5, 14) is the run of ten.
  static Choices Clocks(std::initializer_list<uint32_t> counts) {
    Choices choices;
    for (uint32_t count : counts) choices.push_back(Clock(count));
    return choices;
  }
  // "8 Clk" below ten, "0Ah Clk" from ten on.
  static Choice Clock(uint32_t count) {
    return {count < kFirstHexClock ? StrFormat(u"%u Clk", count) : StrFormat(u"%02Xh Clk", count), count};
  }

  void WarningForms();
  void MenuForm();
  void OnboardVoltageForm();
  void CpuForms();
  void DdrForms();
  void DramTimingForm();
  void DramBusForms();
  void PowerForms();
  void VoltageForms();
  void HiddenCapabilities();

  // Before the builder, which takes the title's string.
  std::vector<String> strings_;
  // The offsets of the capability bytes, by hidden question.
  std::vector<uint16_t> hidden_;
  // Filled by OneOf and Numeric and moved out at the end of Build.
  ValueRules rules_;
  hii::FormSetBuilder set_;
};

void OcFormSet::WarningForms() {
  set_.Form({.id = kWarningForm, .title = S(u"ZEB Overclocking Option")}, [&] {
    set_.Subtitle(
        {.prompt = S(u"DAMAGE CAUSED BY RUNNING THE PROCESSOR OUTSIDE ITS SPECIFICATION OR ABOVE ITS FACTORY SETTINGS "
                     u"IS NOT COVERED BY THE PROCESSOR MAKER'S WARRANTY AND MAY NOT BE COVERED BY THE SYSTEM MAKER'S "
                     u"WARRANTY.\n"
                     u"Running the processor this way, overclocking included, may damage it or other components or "
                     u"shorten their life, and may cause instability such as lost data or corrupted images, and in "
                     u"extreme cases the failure of the whole system. The processor maker gives no support for "
                     u"problems that it causes.")});
    Link(1, u"Accept", u"Accept these risks and open the overclocking settings.", kMenuForm, {});
    Link(2, u"Decline", u"Keep the processor at its factory settings.", kDeclineForm, {});
  });
  set_.Form({.id = kDeclineForm, .title = S(u"Decline")}, [&] { Heading(u"Decline"); });
}

void OcFormSet::MenuForm() {
  set_.Form({.id = kMenuForm, .title = S(u"ZEB Overclocking")}, [&] {
    Heading(u"ZEB Overclocking");
    // The number given to On is a byte offset into TXR_SETUP, not an index into `visibility`. This
    // is the first one named, so 225 gets hidden question 122, and 329 on the next link gets 123.
    // Unlike AT, these literals do not follow the structure: if a field moves, they have to be
    // changed by hand.
    Link(3, u"Manual CPU Overclocking", u"The processor cores' frequency, voltage and count.", kCpuForm, On(225));
    Link(4, u"Manual iGPU Overclocking", u"The integrated graphics' frequency and voltage.", kGfxForm, On(329));
    Link(5, u"DDR and Meshlane Frequency/Timings", u"Memory frequency and timings, and the fabric clock.", kDdrMeshForm,
         On(226));
    Link(6, u"ECO Mode", u"Run the processor within a lower power limit.", kEcoForm, On(333));
    Link(7, u"Surgeline Overdrive", u"The processor's power and current limits.", kSgoForm, On(227));
    Link(8, u"LN2 Mode", u"Settings for cooling with liquid nitrogen.", kLn2Form, On(359));
    Link(9, u"SoC Voltage", u"The voltage of the processor's system-on-chip part.", kSocVoltageForm, On(228));
    Link(10, u"SoC/Uncore OC Mode", u"Keep the fabric and memory controller at their highest clocks.", kSocOcForm,
         On(229));
    Link(11, u"VDDP Voltage Control", u"The voltage of the memory interface's physical layer.", kVddpForm, On(230));
    Link(12, u"VDDG Voltage Control", u"The voltage of the links between the processor's dies.", kVddgForm, On(231));
    Link(13, u"Onboard Voltage Controls", u"The board's memory and termination voltages.", kOnboardVoltageForm,
         On(326));
  });
}

void OcFormSet::OnboardVoltageForm() {
  set_.Form({.id = kOnboardVoltageForm, .title = S(u"Onboard Voltage Controls")}, [&] {
    Heading(u"Onboard Voltage Controls");
    const auto display = [&](QuestionId question, StringView prompt, StringView help, uint16_t offset,
                             QuestionId control) {
      // The condition holds for each value that the control offers, so the number is displayed but
      // cannot be edited. The question is built directly and not through Numeric, so no range for
      // the current voltage enters the rules.
      set_.GrayOutIf(Question(control) != kNeverEditable, [&] {
        set_.Numeric({.question = question,
                      .prompt = S(prompt),
                      .help = S(help),
                      .varStore = kTxrStore,
                      .offset = offset,
                      .size = 4,
                      .maximum = 2000});
      });
    };
    display(14, u"Current VDDIO Value (mV)", u"The memory voltage that the board supplies now.", AT(vddioCurrent),
            kVddioControlQuestion);
    OneOf(kVddioControlQuestion, u"VDDIO Voltage Control", u"Raise or lower the memory voltage by steps of 4 mV.",
          AT(vddioControl), 1, {{u"Disabled", 0}, {u"Increase VDDIO", 1}, {u"Decrease VDDIO", 2}}, 0, {},
          kVisibleCallback);
    // Shown for both Increase and Decrease, as the control alone holds the direction. The largest
    // setting is 31 * 4 = 124 mV either way.
    Numeric(2002, u"Adjust MEM VDDIO Value", u"The number of 4 mV steps, from 0 to 31.", AT(vddioSteps), 4, 0, 31, 0,
            Question(kVddioControlQuestion) != 0);
    display(15, u"Current VTT Value (mV)", u"The memory termination voltage that the board supplies now.",
            AT(vttCurrent), kVttControlQuestion);
    OneOf(kVttControlQuestion, u"VTT Voltage Control", u"Set the termination voltage as a share of VDDIO.",
          AT(vttControl), 1, {{u"Disabled", 0}, {u"Enabled ", 1}}, 0, {}, kVisibleCallback);
    // The default of 128 is exactly half: with VDDIO at 1200 mV it gives 600 mV. The ends of the
    // range, 113 and 143, lie near 44 and 56 percent of VDDIO.
    Numeric(17, u"Adjust VTT MEM Value", u"VTT is VDDIO times this value, divided by 256.", AT(vttFactor), 4, 113, 143,
            128, Question(kVttControlQuestion) != 0);
  });
}

void OcFormSet::CpuForms() {
  set_.Form({.id = kCpuForm, .title = S(u"Manual CPU Overclocking")}, [&] {
    Heading(u"Manual CPU Overclocking");
    // The maximum is the largest 32-bit value, so the form sets no upper limit of its own on the
    // frequency. The voltage below does have one.
    Numeric(18, u"CPU Frequency", u"The cores' frequency in MHz; 0 keeps the processor's own.", AT(cpuFrequency), 4, 0,
            0xFFFF'FFFF, 0, On(302));
    Numeric(19, u"CPU Voltage", u"The cores' voltage in mV, at most 1550; 0 keeps the processor's own.", AT(cpuVoltage),
            4, 0, 1550, 0, On(303));
    Link(20, u"CPU Core Count Control", u"How many core complexes, cores and threads run.", kCoreCountForm, On(235));
  });
  set_.Form({.id = kGfxForm, .title = S(u"Manual iGPU Overclocking")}, [&] {
    Heading(u"Manual iGPU Overclocking");
    Numeric(21, u"GFX Clock Frequency", u"The graphics clock in MHz; 0 keeps the processor's own.", AT(gfxFrequency), 4,
            0, 0xFFFF'FFFF, 0, On(330));
    Numeric(22, u"GFX Voltage", u"The graphics voltage in mV, at most 1550; 0 keeps the processor's own.",
            AT(gfxVoltage), 4, 0, 1550, 0, On(331));
  });
  set_.Form({.id = kDdrMeshForm, .title = S(u"DDR and Meshlane Frequency/Timings")}, [&] {
    Heading(u"DDR and Meshlane Frequency/Timings");
    Link(23, u"DDR Frequency and Timings", u"The memory clock and timings.", kDdrForm, On(236));
    Link(24, u"Meshlane Frequency and Dividers", u"The fabric clock.", kMeshForm, On(237));
  });
  set_.Form({.id = kCoreCountForm, .title = S(u"Accept")}, [&] {
    Heading(u"Accept");
    const StringView downcore = u"How many cores run; Auto runs them all.";
    // This question and the next write the same byte with different option lists. Byte 358 chooses
    // between them: at 0 the long list shows, at 1 the short one. Testing != 1 and != 0 means that
    // any other value in that byte would show both.
    OneOf(25, u"Downcore control", downcore, AT(downcoreControl), 1,
          {{u"Auto", 0}, {u"ONE", 1}, {u"TWO", 3}, {u"THREE", 4}}, 0, On(243) && Byte(358) != 1);
    OneOf(26, u"Downcore control", downcore, AT(downcoreControl), 1, {{u"Auto", 0}, {u"ONE", 1}}, 0,
          On(243) && Byte(358) != 0);
    const StringView ccds = u"How many core complexes run; Auto runs them all.";
    OneOf(27, u"CCD Control", ccds, AT(ccdControlKvt), 1,
          {{u"Auto", 0}, {u"2 CCDs", 2}, {u"3 CCDs", 3}, {u"4 CCDs", 4}, {u"6 CCDs", 6}}, 0, On(244));
    // Byte 354 splits this control in the same way as byte 358 splits the one above: the list goes
    // up to four CCDs when it is 0 and stops at two when it is 1.
    OneOf(28, u"CCD Control", ccds, AT(ccdControlHx), 1,
          {{u"Auto", 0}, {u"1 CCD", 1}, {u"2 CCDs", 2}, {u"3 CCDs", 3}, {u"4 CCDs", 4}}, 0, On(245) && Byte(354) != 1);
    OneOf(29, u"CCD Control", ccds, AT(ccdControlHx), 1, {{u"Auto", 0}, {u"1 CCD", 1}, {u"2 CCDs", 2}}, 0,
          On(245) && Byte(354) != 0);
    OneOf(30, u"CCD Control", ccds, AT(ccdControlBlr), 1, {{u"Auto", 0}, {u"1 CCD", 1}}, 0, On(246));
    const StringView cores = u"How many cores run in each core complex; Auto runs them all.";
    // The stored code is not the number of cores: FOUR is 5 and SIX is 7. The next two questions
    // use the same codes for the same byte and leave out the larger choices, so a code means the
    // same whichever question is shown.
    OneOf(31, u"Core control", cores, AT(coreControl), 1,
          {{u"Auto", 0}, {u"TWO (1 + 1)", 2}, {u"FOUR (2 + 2)", 5}, {u"SIX (3 + 3)", 7}}, 0, On(247) && On(355));
    OneOf(32, u"Core control", cores, AT(coreControl), 1, {{u"Auto", 0}, {u"TWO (1 + 1)", 2}, {u"FOUR (2 + 2)", 5}}, 0,
          On(247) && On(356));
    OneOf(33, u"Core control", cores, AT(coreControl), 1, {{u"Auto", 0}, {u"TWO (1 + 1)", 2}}, 0, On(247) && On(357));
    OneOf(34, u"SMT Control", u"Run two threads on each core, or one.", AT(smtControl), 1,
          {{u"Disable", 0}, {u"Auto", 1}}, 1, On(249));
  });
}

// The clock choices of the memory and fabric, by code.
Choices MemoryClocks(bool memory) {
  static constexpr uint16_t kMhz[] = {667,  800,  933,  1067, 1200, 1333, 1367, 1400, 1433, 1467, 1500, 1533, 1567,
                                      1600, 1633, 1667, 1700, 1733, 1767, 1800, 1833, 1867, 1900, 1933, 1967, 2000,
                                      2033, 2067, 2100, 2133, 2167, 2200, 2233, 2267, 2300, 2333, 2367, 2400, 2433,
                                      2467, 2500, 2550, 2600, 2650, 2700, 2750, 2800, 2850, 2900, 2950, 3000};
  // From 2133 MHz on the texts write the unit in capitals.
  constexpr uint16_t kFirstCapitalUnit = 2133;
  // The memory clock's codes: the first six go in steps of four, the rest one by one.
  static constexpr uint8_t kMemoryCodes[] = {20, 24, 28, 32, 36, 40};
  constexpr uint8_t kMemoryCodeRunStart = 41;
  Choices choices = {{u"Auto", kAuto}};
  for (size_t index = 0; index < std::size(kMhz); ++index) {
    uint64_t code = index;
    // The first six codes come from the list and the rest count up from 41: 1333 MHz at index 5 is
    // 40, 1367 MHz at index 6 is 41, and 3000 MHz at index 50 is 85. The 6 must equal the length
    // of kMemoryCodes. A frequency inserted in the middle of kMhz would shift the codes of all
    // that follow it.
    if (memory) code = index < std::size(kMemoryCodes) ? kMemoryCodes[index] : kMemoryCodeRunStart + index - 6;
    choices.push_back({StrFormat(kMhz[index] < kFirstCapitalUnit ? u"%uMHz" : u"%uMHZ", kMhz[index]), code});
  }
  if (memory) {
    // These clocks do not fit the run of codes and are added at the end of the list. Their codes
    // fall in gaps that the table leaves: 25 and 26, for instance, lie between 24 for 800 MHz and
    // 28 for 933 MHz.
    for (const Choice& slow : {Choice{u"333MHz", 4}, Choice{u"400MHz", 6}, Choice{u"533MHz", 10},
                               Choice{u"1050MHz", 25}, Choice{u"1066MHz", 26}}) {
      choices.push_back(slow);
    }
  }
  return choices;
}

void OcFormSet::DdrForms() {
  set_.Form({.id = kDdrForm, .title = S(u"DDR Frequency and Timings")}, [&] {
    Heading(u" ");
    Link(35, u"DRAM Timing Configuration", u"The memory clock and its timings.", kDramTimingForm, On(238));
    Link(36, u"DRAM Controller Configuration", u"Command rate, gear-down mode and power options.", kDramControllerForm,
         On(239));
    Link(37, u"CAD Bus Configuration", u"Setup times and drive strengths of the command and address bus.", kCadBusForm,
         On(240));
    Link(38, u"Data Bus Configuration", u"The data bus's termination.", kDataBusForm, On(241));
  });
  set_.Form({.id = kMeshForm, .title = S(u"Meshlane Frequency and Dividers")}, [&] {
    Heading(u" ");
    const StringView help = u"The fabric clock. Auto keeps the processor's own.";
    // Two questions for one byte again: where byte 325 is set the form offers Auto alone, and
    // where byte 250 is set it offers the full list.
    OneOf(39, u"Meshlane Frequency and Dividers", help, AT(meshlaneClock), 1, {{u"Auto", kAuto}}, kAuto, On(325));
    OneOf(40, u"Meshlane Frequency and Dividers", help, AT(meshlaneClock), 1, MemoryClocks(false), kAuto, On(250));
  });
}

void OcFormSet::DramTimingForm() {
  set_.Form({.id = kDramTimingForm, .title = S(u"DRAM Timing Configuration")}, [&] {
    Heading(u"DRAM Timing Configuration");
    OneOf(kOverclockQuestion, u"Overclock", u"Enabled lets the memory clock and timings below be set.",
          AT(memOverclock), 1, {{u"Auto", kAuto}, {u"Enabled ", 1}}, kAuto, On(251));
    // Tests for exactly 1, the same value that the memory entries of the settings table wait for.
    // Timing and ManualTiming add this condition themselves; the two questions here that call
    // OneOf directly have to name it.
    const Expr overclocking = Question(kOverclockQuestion) == 1;
    OneOf(42, u"Memory Clock Speed", u"The memory clock. Auto keeps the memory's own.", AT(memClockSpeed), 1,
          MemoryClocks(true), kAuto, On(252) && overclocking);
    Timing(43, u"Tcl", AT(tcl), Clocks(8, 33), 253);
    Timing(44, u"Trcdrd", AT(trcdrd), Clocks(8, 27), 254);
    // Spelled out because the texts from 10 to 15 have no "h": Clocks(8, 27) would store the same
    // values but write "0Ah Clk" where this list has "0A Clk".
    Timing(45, u"Trcdwr", AT(trcdwr),
           {{u"8 Clk", 8},    {u"9 Clk", 9},    {u"0A Clk", 10},  {u"0B Clk", 11},  {u"0C Clk", 12},
            {u"0D Clk", 13},  {u"0E Clk", 14},  {u"0F Clk", 15},  {u"10h Clk", 16}, {u"11h Clk", 17},
            {u"12h Clk", 18}, {u"13h Clk", 19}, {u"14h Clk", 20}, {u"15h Clk", 21}, {u"16h Clk", 22},
            {u"17h Clk", 23}, {u"18h Clk", 24}, {u"19h Clk", 25}, {u"1Ah Clk", 26}, {u"1Bh Clk", 27}},
           255);
    Timing(46, u"Trp", AT(trp), Clocks(8, 27), 256);
    Timing(47, u"Tras", AT(tras), Clocks(21, 58), 257);
    ManualTiming(kTrcControlQuestion, u"Trc", AT(trcControl), 258, AT(trc), 1, 29, 135, 57, 304);
    Timing(50, u"TrrdS", AT(trrdS), Clocks(4, 12), 259);
    Timing(51, u"TrrdL", AT(trrdL), Clocks(4, 12), 260);
    ManualTiming(kTfawControlQuestion, u"Tfaw", AT(tfawControl), 261, AT(tfaw), 1, 6, 54, 26, 305);
    Timing(54, u"TwtrS", AT(twtrS), Clocks(2, 14), 262);
    Timing(55, u"TwtrL", AT(twtrL), Clocks(2, 14), 263);
    ManualTiming(kTwrControlQuestion, u"Twr", AT(twrControl), 264, AT(twr), 1, 10, 81, 18, 306);
    // Trcpage and the three Trfc timings are two bytes wide, since their maxima of 1023 and 990 do
    // not fit in one. The settings table sends them with its word setter.
    ManualTiming(kTrcpageControlQuestion, u"Trcpage", AT(trcpageControl), 265, AT(trcpage), 2, 0, 1023, 0, 307);
    ManualTiming(kTrdrdScLControlQuestion, u"TrdrdScL", AT(trdrdScLControl), 266, AT(trdrdScL), 1, 1, 15, 3, 308);
    ManualTiming(kTwrwrScLControlQuestion, u"TwrwrScL", AT(twrwrScLControl), 267, AT(twrwrScL), 1, 1, 63, 3, 309);
    ManualTiming(kTrfcControlQuestion, u"Trfc", AT(trfcControl), 268, AT(trfc), 2, 60, 990, 312, 310);
    ManualTiming(kTrfc2ControlQuestion, u"Trfc2", AT(trfc2Control), 269, AT(trfc2), 2, 60, 990, 192, 311);
    ManualTiming(kTrfc4ControlQuestion, u"Trfc4", AT(trfc4Control), 270, AT(trfc4), 2, 60, 990, 132, 312);
    // An explicit list, as 13, 15, 17 and 19 are not offered.
    Timing(70, u"Tcwl", AT(tcwl), Clocks({9, 10, 11, 12, 14, 16, 18, 20}), 271);
    Timing(71, u"Trtp", AT(trtp), Clocks(5, 14), 272);
    Timing(72, u"Tcke", AT(tcke), Clocks(1, 31), 273);
    Timing(73, u"Trdwr", AT(trdwr), Clocks(1, 31), 274);
    Timing(74, u"Twrrd", AT(twrrd), Clocks(1, 15), 275);
    Timing(75, u"TwrwrSc", AT(twrwrSc), Clocks(1, 15), 276);
    Timing(76, u"TwrwrSd", AT(twrwrSd), Clocks(1, 15), 277);
    Timing(77, u"TwrwrDd", AT(twrwrDd), Clocks(1, 15), 278);
    Timing(78, u"TrdrdSc", AT(trdrdSc), Clocks(1, 15), 279);
    Timing(79, u"TrdrdSd", AT(trdrdSd), Clocks(1, 15), 280);
    Timing(80, u"TrdrdDd", AT(trdrdDd), Clocks(1, 15), 281);
    // The resistances are 480 ohm divided by 1, 2, 3 and so on up to 17, rounded to a tenth. The
    // codes jump, from 3 to 8, 11 to 24, 27 to 56 and 59 to 62, so a code cannot be worked out
    // from its place in the list. High Impedance is code 0, a real setting that is sent, unlike
    // Auto.
    OneOf(81, u"ProcODT", u"The processor's on-die termination. Auto keeps the processor's own.", AT(procOdt), 1,
          {{u"Auto", kAuto},
           {u"High Impedance", 0},
           {u"480 ohm", 1},
           {u"240 ohm", 2},
           {u"160 ohm", 3},
           {u"120 ohm", 8},
           {u"96 ohm", 9},
           {u"80 ohm", 10},
           {u"68.6 ohm", 11},
           {u"60 ohm", 24},
           {u"53.3 ohm", 25},
           {u"48 ohm", 26},
           {u"43.6 ohm", 27},
           {u"40 ohm", 56},
           {u"36.9 ohm", 57},
           {u"34.3 ohm", 58},
           {u"32 ohm", 59},
           {u"30 ohm", 62},
           {u"28.2 ohm", 63}},
          kAuto, On(282) && overclocking);
  });
}

void OcFormSet::DramBusForms() {
  const Choices offOnAuto = {{u"Disabled", 0}, {u"Enabled ", 1}, {u"Auto", kAuto}};
  set_.Form({.id = kDramControllerForm, .title = S(u"DRAM Controller Configuration")}, [&] {
    Heading(u"DRAM Controller Configuration");
    Link(82, u"DRAM Power Options", u"The memory's power-down mode.", kDramPowerForm, On(242));
    set_.Text({.prompt = S(u" ")});
    OneOf(83, u"Cmd2T", u"The command rate: one or two clocks per command.", AT(cmd2T), 1,
          {{u"1T", 0}, {u"2T", 1}, {u"Auto", kAuto}}, kAuto, On(283));
    OneOf(84, u"Gear Down Mode", u"Latch commands at half the memory clock.", AT(gearDownMode), 1, offOnAuto, kAuto,
          On(284));
  });
  set_.Form({.id = kDramPowerForm, .title = S(u"DRAM Power Options")}, [&] {
    Heading(u"DRAM Power Options");
    OneOf(85, u"Power Down Enable", u"Let idle memory enter its power-down mode.", AT(powerDownEnable), 1, offOnAuto,
          kAuto, On(285));
  });
  // The resistance is 120 ohm divided by one more than the number of bits set in the code: 7 has
  // three bits, and 120 / 4 = 30. That is why the codes go 0, 1, 3, 7, 15, 31. Code 0 is a real
  // strength, so Auto has to be 255.
  const Choices strengths = {{u"Auto", kAuto}, {u"120.0 Ohm", 0}, {u"60.0 Ohm", 1}, {u"40.0 Ohm", 3},
                             {u"30.0 Ohm", 7}, {u"24.0 Ohm", 15}, {u"20.0 Ohm", 31}};
  set_.Form({.id = kCadBusForm, .title = S(u"CAD Bus Configuration")}, [&] {
    Heading(u"CAD Bus Configuration");
    const Choices manual = {{u"Auto", kAuto}, {u"Manual", 1}};
    // Auto is 255 here, not 0 as in the timing controls. The settings table sends this control
    // unless it is 255, and the values below it when it is exactly 1.
    OneOf(kCadTimingQuestion, u"CAD Bus Timing User Controls", u"Manual sets the setup times below by hand.",
          AT(cadBusTimingControl), 1, manual, kAuto, On(286));
    const Expr timing = Question(kCadTimingQuestion) == 1;
    const StringView setup = u"The setup time of these signals, in hexadecimal.";
    Numeric(87, u"AddrCmdSetup", setup, AT(addrCmdSetup), 1, 0, 63, 0, On(313) && timing, hii::NumericDisplay::Hex);
    Numeric(88, u"CsOdtSetup", setup, AT(csOdtSetup), 1, 0, 63, 0, On(314) && timing, hii::NumericDisplay::Hex);
    Numeric(89, u"CkeSetup", setup, AT(ckeSetup), 1, 0, 63, 0, On(315) && timing, hii::NumericDisplay::Hex);
    OneOf(kCadStrengthQuestion, u"CAD Bus Drive Strength User Controls",
          u"Manual sets the drive strengths below by hand.", AT(cadBusDriveStrengthControl), 1, manual, kAuto, On(287));
    const Expr strength = Question(kCadStrengthQuestion) == 1;
    const StringView drive = u"The drive strength of these signals.";
    OneOf(91, u"ClkDrvStren", drive, AT(clkDrvStren), 1, strengths, kAuto, On(288) && strength);
    OneOf(92, u"AddrCmdDrvStren", drive, AT(addrCmdDrvStren), 1, strengths, kAuto, On(289) && strength);
    OneOf(93, u"CsOdtDrvStren", drive, AT(csOdtDrvStren), 1, strengths, kAuto, On(290) && strength);
    OneOf(94, u"CkeDrvStren", drive, AT(ckeDrvStren), 1, strengths, kAuto, On(291) && strength);
  });
  set_.Form({.id = kDataBusForm, .title = S(u"Data Bus Configuration")}, [&] {
    Heading(u"Data Bus Configuration");
    OneOf(kDataBusQuestion, u"Data Bus Configuration User Controls", u"Manual sets the terminations below by hand.",
          AT(dataBusControl), 1, {{u"Auto", kAuto}, {u"Manual", 1}}, kAuto, On(292));
    const Expr manual = Question(kDataBusQuestion) == 1;
    // Shared by RttNom and RttPark, which have the same codes and differ in the text for 0. The
    // codes do not follow the divisor: RZQ/4 is 1 and RZQ/1 is 4.
    const auto rzq = [](StringView disabled) {
      return Choices{{String(disabled), 0}, {u"RZQ/4", 1}, {u"RZQ/2", 2}, {u"RZQ/6", 3},   {u"RZQ/1", 4},
                     {u"RZQ/5", 5},         {u"RZQ/3", 6}, {u"RZQ/7", 7}, {u"Auto", kAuto}};
    };
    OneOf(96, u"RttNom", u"The nominal termination of the memory.", AT(rttNom), 1, rzq(u"Rtt_Nom Disable"), kAuto,
          On(293) && manual);
    // This one has a coding of its own, so `rzq` cannot serve: RZQ/2 is 1 here but 2 in the shared
    // list, and 3 means Hi-Z here but RZQ/6 there.
    OneOf(97, u"RttWr", u"The termination of the memory while it is written.", AT(rttWr), 1,
          {{u"Dynamic ODT Off", 0}, {u"RZQ/2", 1}, {u"RZQ/1", 2}, {u"Hi-Z", 3}, {u"RZQ/3", 4}, {u"Auto", kAuto}}, kAuto,
          On(294) && manual);
    OneOf(98, u"RttPark", u"The termination of the memory while it is idle.", AT(rttPark), 1, rzq(u"Rtt_PARK Disable"),
          kAuto, On(295) && manual);
  });
}

void OcFormSet::PowerForms() {
  set_.Form({.id = kEcoForm, .title = S(u"ECO Mode")}, [&] {
    Heading(u"ECO Mode");
    const StringView help = u"Hold the processor to a lower power limit; this sets the Surgeline Overdrive limits.";
    // Both Eco questions write the same byte, 2 for 65 W and 1 for 45 W. Bytes 335 and 334 decide
    // which one is offered. The callback flag makes the browser call the driver when the choice
    // changes.
    OneOf(2003, u"ECO Mode", help, AT(ecoMode), 1, {{u"Disable", 0}, {u"Eco-Mode (65W)", 2}}, 0, On(333) && On(335),
          kVisibleCallback);
    OneOf(2004, u"ECO Mode", help, AT(ecoMode), 1, {{u"Disable", 0}, {u"Eco-Mode (45W)", 1}}, 0, On(333) && On(334),
          kVisibleCallback);
  });
  set_.Form({.id = kLn2Form, .title = S(u"LN2 Mode")}, [&] {
    Heading(u"LN2 Mode");
    // Auto in this form and in the overdrive controls is kAutoOneOf, not kAuto. The settings table
    // tests ln2Mode against the same constant, so exchanging the two would send Auto as if it were
    // a setting.
    OneOf(99, u"LN2 Mode", u"Settings for running at the temperature of liquid nitrogen.", AT(ln2Mode), 1,
          {{u"Auto", kAutoOneOf}, {u"Disable", 0}, {u"Enabled ", 1}}, kAutoOneOf, {});
  });
  set_.Form({.id = kSgoForm, .title = S(u"Surgeline Overdrive")}, [&] {
    Heading(u"Surgeline Overdrive");
    OneOf(kSgoQuestion, u"Surgeline Overdrive", u"Advanced lets the limits below be set.", AT(surgelineOverdrive), 1,
          {{u"Auto", kAutoOneOf}, {u"Disable", 0}, {u"Enabled ", 1}, {u"Advanced", 2}}, kAutoOneOf, On(296));
    // Only the value 2 opens the questions below; plain Enabled, which is 1, leaves them hidden.
    const Expr advanced = Question(kSgoQuestion) == 2;
    OneOf(kSgoLimitsQuestion, u"SGO Limits", u"Manual sets the power and current limits below by hand.", AT(sgoLimits),
          1, {{u"Auto", kAutoOneOf}, {u"Disable", 0}, {u"Motherboard", 1}, {u"Manual", 2}}, kAutoOneOf,
          On(297) && advanced);
    // The five limits need two switches: overdrive on Advanced and this control on Manual.
    // `advanced` is repeated here because a hidden control keeps its stored value, so a leftover
    // Manual would otherwise still show the limits.
    const Expr manual = advanced && Question(kSgoLimitsQuestion) == 2;
    Numeric(102, u"PPT Limit [W]", u"The package power limit in watts.", AT(pptLimit), 4, 0, 0xFFFF'FFFF, 0,
            manual && On(316));
    Numeric(103, u"TDC Limit [A]", u"The cores' sustained current limit in amperes.", AT(tdcLimit), 4, 0, 0xFFFF'FFFF,
            0, manual && On(317));
    Numeric(104, u"EDC Limit [A]", u"The cores' peak current limit in amperes.", AT(edcLimit), 4, 0, 0xFFFF'FFFF, 0,
            manual && On(318));
    Numeric(105, u"SOC TDC Limit [A]", u"The SoC's sustained current limit in amperes.", AT(socTdcLimit), 4, 0,
            0xFFFF'FFFF, 0, manual && On(319));
    Numeric(106, u"SOC EDC Limit [A]", u"The SoC's peak current limit in amperes.", AT(socEdcLimit), 4, 0, 0xFFFF'FFFF,
            0, manual && On(320));
    const StringView scalar = u"How far the processor may go past its rated boost behaviour.";
    OneOf(kSgoScalarControlQuestion, u"Surgeline Overdrive Scalar", scalar, AT(sgoScalarControl), 1,
          {{u"Auto", kAutoOneOf}, {u"Manual", 1}}, kAutoOneOf, advanced && On(298));
    Choices scalars;
    // Stored in hundredths, so 1X is 100 and 10X is 1000. The default of 100 below is therefore
    // the first choice and means no increase.
    for (uint32_t times = 1; times <= 10; ++times) scalars.push_back({StrFormat(u"%uX", times), times * 100});
    OneOf(108, u"Surgeline Overdrive Scalar", scalar, AT(sgoScalar), 4, scalars, 100,
          Question(kSgoScalarControlQuestion) == 1 && advanced && On(299));
    Choices boosts;
    // Nine choices, from 0 to 200 MHz in steps of 25, with the frequency itself as the stored
    // value. The list serves both the CPU and the GPU question.
    for (uint32_t mhz = 0; mhz <= 200; mhz += 25) boosts.push_back({StrFormat(u"%uMHz", mhz), mhz});
    OneOf(109, u"Max CPU Boost Clock Override", u"Raise the cores' highest boost clock by this much.",
          AT(cpuBoostOverride), 4, boosts, 0, advanced && On(321));
    OneOf(110, u"Max GPU Boost Clock Override", u"Raise the graphics' highest boost clock by this much.",
          AT(gpuBoostOverride), 4, boosts, 0, advanced && On(322));
    const StringView thermal = u"The temperature in degrees Celsius at which the processor slows down.";
    // Here Manual is listed before Auto, but the default is still Auto, because the default is
    // found by value and not by place.
    OneOf(kThermalControlQuestion, u"Platform Thermal Throttle Limit", thermal, AT(thermalThrottleControl), 1,
          {{u"Manual", 1}, {u"Auto", 0}}, 0, advanced && On(300));
    Numeric(112, u"Platform Thermal Throttle Limit", thermal, AT(thermalThrottleLimit), 4, 0, 255, 0,
            Question(kThermalControlQuestion) == 1 && advanced && On(323));
    const Choices onOff = {{u"Enabled ", 1}, {u"Disabled", 0}};
    OneOf(113, u"CPU Boost Clock Override", u"Apply the cores' boost clock override.", AT(cpuBoostSwitch), 1, onOff, 0,
          advanced && On(327));
    OneOf(114, u"GPU Boost Clock Override", u"Apply the graphics' boost clock override.", AT(gpuBoostSwitch), 1, onOff,
          0, advanced && On(328));
  });
}

void OcFormSet::VoltageForms() {
  set_.Form({.id = kSocVoltageForm, .title = S(u"SoC Voltage")}, [&] {
    Heading(
        u"The SoC voltage feeds the memory controller, the fabric and the graphics. Raise it only as far as a "
        u"higher memory or fabric clock needs; 0 keeps the processor's own voltage.");
    // The maximum matches the top voltage of SocVoltageId. A higher limit here would let a voltage
    // be stored that has no identifier, and it would then silently not be sent. The 0 is skipped
    // by the NotZero condition in the settings table.
    Numeric(115, u"SoC Voltage", u"The SoC voltage in mV, at most 1550; 0 keeps the processor's own.", AT(socVoltage),
            4, 0, 1550, 0, On(332));
  });
  set_.Form({.id = kSocOcForm, .title = S(u"SoC/Uncore OC Mode")}, [&] {
    Heading(
        u"SoC/Uncore OC mode keeps the fabric, the memory controller and the links between them at their "
        u"highest clocks at all times, for steady results when the memory is overclocked.");
    OneOf(116, u"SoC/Uncore OC Mode", u"Keep the uncore at its highest clocks.", AT(socOcMode), 1,
          {{u"Enabled ", 1}, {u"Disabled", 0}}, 0, On(301));
  });
  const Choices autoManual = {{u"Auto", 0}, {u"Manual", 1}};
  set_.Form({.id = kVddpForm, .title = S(u"VDDP Voltage Control")}, [&] {
    Heading(u"VDDP feeds the physical layer of the memory interface. Manual sets it by hand, in mV from 700.");
    // No condition is needed, since this form is reached through a menu link that already tests
    // its visibility byte.
    OneOf(kVddpControlQuestion, u"VDDP Voltage Control", u"Manual sets the voltage below by hand.", AT(vddpControl), 1,
          autoManual, 0, {});
    // The field is four bytes wide, but the second revision takes the voltage as a 16-bit word, so
    // the maximum must not go above 65535. The VDDG voltages below have the same limit for the
    // same reason.
    Numeric(118, u"VDDP Voltage Control", u"The VDDP voltage in mV.", AT(vddp), 4, 700, 65535, 700,
            Question(kVddpControlQuestion) == 1);
  });
  set_.Form({.id = kVddgForm, .title = S(u"VDDG Voltage Control")}, [&] {
    Heading(
        u"VDDG feeds the links between the processor's core dies and its I/O die. Manual sets it by hand, in mV "
        u"from 700.");
    OneOf(kVddgControlQuestion, u"VDDG Voltage Control", u"Manual sets the voltages below by hand.", AT(vddgControl), 1,
          autoManual, 0, {});
    Numeric(120, u"VDDG CCD Voltage Control", u"The VDDG voltage of the core dies in mV.", AT(vddgCcd), 4, 700, 65535,
            700, Question(kVddgControlQuestion) == 1);
    // Shown only where byte 369 is set as well; without it the form offers the CCD voltage alone.
    Numeric(121, u"VDDG IOD Voltage Control", u"The VDDG voltage of the I/O die in mV.", AT(vddgIod), 4, 700, 65535,
            700, Question(kVddgControlQuestion) == 1 && On(369));
    // Placed after the last condition of the last form, when `hidden_` holds each byte that was
    // named. A form added after this point must not bring in a new byte: Byte would hand out an id
    // for which no question is declared here.
    HiddenCapabilities();
  });
}

// The capability bytes as questions that are never shown, so that conditions can test them. Loading defaults must
// not clear them, or the menu would lose its links until the next start: each one's default is its own value.
void OcFormSet::HiddenCapabilities() {
  // Every capability byte that a condition tests has its question; the rest of the visibility run fills the count.
  for (uint16_t offset = offsetof(TxrSetup, visibility);
       hidden_.size() < kHiddenQuestions && offset < offsetof(TxrSetup, visibility) + kVisibilityRunEntries; ++offset) {
    // Called for its side effect: it appends the offset if no condition has named it yet and
    // changes nothing otherwise. The loop stops at the full count or at the end of the run,
    // whichever comes first.
    Byte(offset);
  }
  set_.DisableIf(Expr::True(), [&] {
    for (size_t index = 0; index < hidden_.size(); ++index) {
      // The same formula as in Byte, so the declared id is the one that the conditions already
      // use.
      const auto question = static_cast<QuestionId>(kFirstHiddenQuestion + index);
      set_.Numeric({.question = question,
                    .prompt = 0,
                    .varStore = kTxrStore,
                    .offset = hidden_[index],
                    .maximum = 0xFF,
                    .defaults = {{.expression = Question(question)},
                                 {.store = kManufacturingStore, .expression = Question(question)}}});
    }
  });
}

// Runs once per object, because it closes the builder and moves the rules out. The stores come
// first, as the questions refer to them by id. The order of the form methods fixes the string ids
// and the hidden question ids.
Result<OcFormPackages> OcFormSet::Build() {
  set_.DefaultStore({.id = hii::kDefaultStoreStandard});
  set_.DefaultStore({.id = kManufacturingStore});
  set_.VarStore(
      hii::VarStoreInfo{.id = kTxrStore, .guid = kTxrSetupGuid, .name = kTxrSetupFormName, .size = sizeof(TxrSetup)});
  WarningForms();
  MenuForm();
  OnboardVoltageForm();
  CpuForms();
  DdrForms();
  DramTimingForm();
  DramBusForms();
  PowerForms();
  // Must stay the last of the form methods, as it ends by declaring the hidden questions.
  VoltageForms();
  // The filling loop stops at the limit, so a larger count means that the conditions alone named
  // too many bytes. Failing here keeps hidden ids from running past the range set aside for them.
  if (hidden_.size() > kHiddenQuestions) return EFI_BAD_BUFFER_SIZE;
  const auto form = TRY(set_.Finish());
  // The language name is added by hand at id 1, the id that S never gives out. The texts follow
  // from id 2 without gaps, in the order of their first use.
  std::vector<hii::StringEntry> entries = {{kLanguageNameString, u"English"}};
  for (size_t index = 0; index < strings_.size(); ++index) {
    entries.push_back({static_cast<StringId>(kLanguageNameString + 1 + index), strings_[index]});
  }
  const auto strings = TRY(hii::StringPackage(kEnglish, kLanguageNameString, entries));
  // `form` and `strings` are named locals because this array merely refers to their bytes, and
  // they have to live until PackageList has read them.
  const Bytes packages[] = {form, strings};
  return OcFormPackages{.list = TRY(hii::PackageList(kOcFormSetGuid, packages)), .rules = std::move(rules_)};
}

#undef AT

}  // namespace

Result<OcFormPackages> OcFormPackageList() {
  // A new object for each call, so string ids, hidden questions and rules start empty and the ids
  // come out the same each time.
  OcFormSet set;
  return set.Build();
}

}  // namespace ocform
