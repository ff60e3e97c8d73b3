/*
 * Checks which boxes CurrentValues gives a setting's number, and the text in each box. Most tests
 * first ask CurrentValueIndicator what kind of box there is, then CurrentValueText for the text of
 * one box. In the direct tests the memory reads go through HardwareAnswers to DirectControllers,
 * and BoardType answers for the board's type. The other tests use the board of SensorsRig, no
 * board at all, or the plain text functions.
 */
#include "pages/info/current_values.h"

#include <gtest/gtest.h>

#include <map>

#include "board/devices/hardware_answers.h"
#include "protocols/board_info.h"
#include "tests/host/board/monitor/sensors_rig.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"

namespace {

constexpr PhysicalAddress kConfigSpace = 0xF800'0000;
// A function's registers lie at the device number shifted by 15 plus the function number shifted
// by 12, on bus 0. Device 0x18 gives 0xC0000, so function 1 starts at 0xF80C1000 and function 2 at
// 0xF80C2000.
constexpr PhysicalAddress kFunction1 = kConfigSpace + (0x18u << 15 | 1u << 12);
constexpr PhysicalAddress kFunction2 = kConfigSpace + (0x18u << 15 | 2u << 12);

// The DRAM controllers of a board of type 1: a select register picks the controller whose registers function 2
// shows, and the indirect pair answers by index, or never.
class DirectControllers final : public BoardDevice {
 public:
  // The array index is the controller, taken from the low bit of select.
  std::map<PhysicalAddress, uint32_t> registers[2];
  std::map<uint32_t, uint32_t> indirect[2];
  bool answers = true;
  uint32_t select = 0;
  uint32_t index = 0;

  // The select and index registers answer from the state that the writes left, and the rest from
  // the selected controller's maps. Looking up an absent key creates it with 0, so a register that
  // no test set reads as 0.
  bool MemoryRead(PhysicalAddress address, MutableBytes out) override {
    uint32_t value = 0;
    if (address == kFunction1 + 0x10C) {
      value = select;
    } else if (address == kFunction2 + 0x98) {
      // Bit 31 tells the reader that the indirect data is ready. With answers false it stays
      // clear, and the reader has to give up by itself.
      value = index | (answers ? 1u << 31 : 0);
    } else if (address == kFunction2 + 0x9C) {
      value = indirect[select & 1][index];
    } else {
      value = registers[select & 1][address];
    }
    StoreLittleEndian(out, value);
    return true;
  }
  // Only the two registers that steer later reads keep what is written. Other writes are accepted
  // and dropped.
  bool MemoryWrite(PhysicalAddress address, Bytes data) override {
    if (address == kFunction1 + 0x10C) select = static_cast<uint32_t>(LoadLittleEndian(data));
    if (address == kFunction2 + 0x98) index = static_cast<uint32_t>(LoadLittleEndian(data));
    return true;
  }
};

// The board's register access, with only its type register.
struct BoardType {
  explicit BoardType(uint8_t type) {
    gType = type;
    protocol.Read = Read;
    installed = *InstalledProtocol::Install(protocol);
  }
  static Status EFIAPI Read(uint16_t reg, uint8_t* value) {
    *value = reg == board_reg::kBoardType ? gType : 0;
    return EFI_SUCCESS;
  }
  // Static because Read is given no pointer to its object. A second BoardType would replace the
  // type of the first.
  static inline uint8_t gType = 0;
  BoardRegisterAccessProtocol protocol{};
  InstalledProtocol installed;
};

// hardware_ must come before answers_, whose initializer asks it for its protocol, and firmware_
// before everything that installs. The controllers are added in the constructor's body because
// they are built after hardware_.
class DirectBoardTest : public testing::Test {
 protected:
  DirectBoardTest() { hardware_.Add(controllers_); }

  HostFirmware firmware_;
  HardwareAnswers hardware_;
  InstalledProtocol answers_ = *InstalledProtocol::Install(hardware_.protocol());
  SensorsRig::SeamReset seam_;
  DirectControllers controllers_;
  BoardType type_{0x81};  // bit 7 is no part of the type
  CurrentValues values_;
};

TEST_F(DirectBoardTest, EachChannelReadsItsOwnController) {
  controllers_.registers[0][kFunction2 + 0x40] = 1;  // channel A holds memory, channel B none
  // Four timings share this register of function 2, one in each byte. 2058 takes the lowest, 16,
  // and 2064 the highest, 38.
  controllers_.registers[0][kConfigSpace + 0xC2200] = 16 | 18 << 8 | 18 << 16 | 38 << 24;
  controllers_.registers[0][kConfigSpace + 0xC2094] = 1 << 20;
  ASSERT_EQ(values_.CurrentValueIndicator(2058), kChannelBoxes);
  EXPECT_EQ(values_.CurrentValueText(2058, 0), u"   16");
  EXPECT_EQ(values_.CurrentValueText(2064, 0), u"   38");
  EXPECT_EQ(values_.CurrentValueText(2126, 0), u"    2") << "shown one higher than its register";
  EXPECT_EQ(values_.CurrentValueText(2058, 1), u"") << "channel B holds no memory";

  // Channel B's memory shows in controller 1 at 0x48, where channel A's showed in controller 0 at
  // 0x40.
  controllers_.registers[1][kFunction2 + 0x48] = 1;
  // All six fields differ, so a read with the wrong controller or the wrong shift shows up as a
  // wrong number. Box 1 of 2070 must give 9, from controller 1 and bits 16 and up.
  controllers_.registers[0][kConfigSpace + 0xC2204] = 4 | 6 << 8 | 8 << 16;
  controllers_.registers[1][kConfigSpace + 0xC2204] = 5 | 7 << 8 | 9 << 16;
  ASSERT_EQ(values_.CurrentValueIndicator(2070), kChannelBoxes);
  EXPECT_EQ(values_.CurrentValueText(2070, 0), u"    4");
  EXPECT_EQ(values_.CurrentValueText(2070, 1), u"    9") << "channel B's field lies 16 bits up";
  EXPECT_EQ(values_.CurrentValueText(2250, 1), u"    7") << "and this one 8 bits up";
}

TEST_F(DirectBoardTest, IndirectTimingsShowAsClocksAndAControllerThatNeverAnswersEndsTheWait) {
  controllers_.registers[0][kFunction2 + 0x40] = 1;
  // The key is the index that the reader writes at 0x98 before it fetches the data at 0x9C. The
  // stored code 3 shows as 60, and 49 as 53.3 once bit 7 is masked off.
  controllers_.indirect[0][0x3041] = 3;
  controllers_.indirect[0][0x10041] = 49 | 0x80;  // bits outside the mask
  ASSERT_EQ(values_.CurrentValueIndicator(2128), kChannelBoxes);
  EXPECT_EQ(values_.CurrentValueText(2128, 0), u"   60");
  EXPECT_EQ(values_.CurrentValueText(2132, 0), u" 53.3");
  controllers_.answers = false;
  EXPECT_EQ(values_.CurrentValueText(2128, 0), u"  N/A");
}

TEST(CurrentValuesTest, TheReferenceBoardShowsBothChannelsAndEveryRail) {
  HostFirmware firmware;
  SensorsRig rig;
  CurrentValues values;
  for (const uint16_t timing : {2058, 2060, 2062, 2064, 2126, 2070, 2250, 2203, 2066, 2068, 2074}) {
    ASSERT_EQ(values.CurrentValueIndicator(timing), kChannelBoxes) << timing;
    for (const uint8_t box : {0, 1}) {
      const String text = values.CurrentValueText(timing, box);
      // Each timing's text is padded on the left to five characters, so the numbers line up in
      // their boxes.
      EXPECT_EQ(text.size(), 5u) << timing;
      EXPECT_NE(text, u"    0") << timing << " has a value on channel " << int{box};
    }
  }
  EXPECT_EQ(values.CurrentValueText(2058, 0), u"   16");
  EXPECT_EQ(values.CurrentValueText(2064, 1), u"   36");
  EXPECT_EQ(values.CurrentValueIndicator(2128), std::nullopt) << "a type-1 timing";
  for (const uint16_t rail : {1881, 1907, 1989, 1992, 1995, 1998, 2002, 2010, 2012}) {
    ASSERT_EQ(values.CurrentValueIndicator(rail), kVoltageBox) << rail;
    EXPECT_NE(values.CurrentValueText(rail, kVoltageBox), u"0.000V") << rail;
  }
  EXPECT_EQ(values.CurrentValueText(1989, kVoltageBox), u"1.350V");
  EXPECT_EQ(values.CurrentValueIndicator(1), std::nullopt);
  // A fresh object shows that CurrentValueText finds out the board's type by itself and doesn't
  // need CurrentValueIndicator to run first.
  CurrentValues unasked;
  EXPECT_EQ(unasked.CurrentValueText(2062, 1), u"   18") << "a text asked before any indicator";
}

TEST(CurrentValuesTest, WithoutTheBoardsRegistersOnlyVoltagesHaveBoxes) {
  HostFirmware firmware;
  CurrentValues values;
  // With no register access the board's type is unknown, so a timing has no box and its text is
  // empty. A voltage's box doesn't depend on the type and shows zero.
  EXPECT_EQ(values.CurrentValueIndicator(2058), std::nullopt);
  ASSERT_EQ(values.CurrentValueIndicator(1881), kVoltageBox);
  EXPECT_EQ(values.CurrentValueText(1881, kVoltageBox), u"0.000V") << "no reader";
  EXPECT_EQ(values.CurrentValueText(2058, 0), u"");
}

TEST(CurrentValuesTest, VoltagesAndClockTexts) {
  EXPECT_EQ(VoltageBoxText(5), u"0.005V");
  EXPECT_EQ(VoltageBoxText(50), u"0.050V");
  EXPECT_EQ(VoltageBoxText(1350), u"1.350V");
  EXPECT_EQ(VoltageBoxText(0), u"0.000V");
  // The meaning of a code depends on the setting: 127 is 26.7 for 2134 but has no value for 2131,
  // which gives 0 as does a setting without such codes.
  EXPECT_EQ(ClockText(2131, 63), u"   20");
  EXPECT_EQ(ClockText(2134, 127), u" 26.7");
  EXPECT_EQ(ClockText(2131, 127), u"    0") << "not a drive strength";
  EXPECT_EQ(ClockText(2058, 1), u"    0");
}

}  // namespace
