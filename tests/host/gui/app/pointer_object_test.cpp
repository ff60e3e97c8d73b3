// The pointer over the platform pointer protocol: a state only on a change, the button codes, the overlay's area and
// a device that cannot be read.
#include "gui/app/pointer_object.h"

#include <gtest/gtest.h>

namespace {

// A platform pointer whose position and code a test sets.
class FakePointer {
 public:
  // The owner pointer is how the static callbacks find their device. It holds this object's
  // address, so a copied FakePointer would still report the state of the one it was copied from.
  FakePointer() {
    protocol_.Sync = &Sync;
    protocol_.GetPosition = &GetPosition;
    protocol_.GetState = &GetState;
    protocol_.Service = &Service;
    protocol_.owner = this;
  }
  OwnPointerProtocol& protocol() { return protocol_; }

  int32_t x = 10;
  int32_t y = 20;
  PointerButtonCode code = PointerButtonCode::None;
  Status positionStatus = EFI_SUCCESS;
  int syncs = 0;
  int services = 0;

 private:
  // Adds the owner behind the platform's table. The downcast in Of is valid only because the table
  // handed out is the protocol_ member, which really is of this type.
  struct Protocol : OwnPointerProtocol {
    FakePointer* owner;
  };
  static FakePointer& Of(OwnPointerProtocol* self) { return *static_cast<Protocol*>(self)->owner; }
  static Status EFIAPI Sync(OwnPointerProtocol* self) {
    ++Of(self).syncs;
    return EFI_SUCCESS;
  }
  // The position is written even when the status is an error, so a test can offer a changed
  // position together with a failure.
  static Status EFIAPI GetPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel) {
    FakePointer& pointer = Of(self);
    *x = pointer.x;
    *y = pointer.y;
    *wheel = 0;
    return pointer.positionStatus;
  }
  static Status EFIAPI GetState(OwnPointerProtocol* self, PointerButtonCode* code) {
    *code = Of(self).code;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Service(OwnPointerProtocol* self) {
    ++Of(self).services;
    return EFI_SUCCESS;
  }
  Protocol protocol_{};
};

// Covers the quarter from (500,500) on; both coordinates have to reach 500, so (100,600) is
// outside.
class Overlay final : public OverlayPointTest {
 public:
  bool Contains(int32_t x, int32_t y) override { return x >= 500 && y >= 500; }
};

TEST(PointerObject, ReportsAStateOnlyWhenThePositionOrTheCodeChanged) {
  FakePointer device;
  GuiPointerObject pointer(device.protocol(), 1024, 768);
  PointerState state;
  // The device still stands at (10,20) with no button, just as it did when the object was made, so
  // even the first read has nothing to report.
  EXPECT_EQ(pointer.GetState(state), EFI_NOT_READY);
  device.x = 11;
  ASSERT_EQ(pointer.GetState(state), EFI_SUCCESS);
  EXPECT_EQ(state.x, 11);
  EXPECT_EQ(pointer.GetState(state), EFI_NOT_READY);
  // Three reads have been made by now; the count includes one sync beyond one for each read.
  EXPECT_EQ(device.syncs, 4);

  struct Case {
    PointerButtonCode code;
    PointerState expected;
  };
  // Neighbouring cases need different codes, because the position stays at (11,20) and a repeated
  // code would give EFI_NOT_READY. Code 3 sets no flag, yet it counts as a change and is reported.
  for (const Case test : {Case{PointerButtonCode::Left, {.x = 11, .y = 20, .left = true}},
                          Case{PointerButtonCode::Right, {.x = 11, .y = 20, .right = true}},
                          Case{PointerButtonCode::Middle, {.x = 11, .y = 20, .middle = true}},
                          Case{PointerButtonCode::WheelUp, {.x = 11, .y = 20, .wheelUp = true}},
                          Case{PointerButtonCode::WheelDown, {.x = 11, .y = 20, .wheelDown = true}},
                          Case{PointerButtonCode{3}, {.x = 11, .y = 20}}}) {
    device.code = test.code;
    ASSERT_EQ(pointer.GetState(state), EFI_SUCCESS) << uint32_t(test.code);
    // Compares the five flags in one go; the position in the expected state is not part of it.
    EXPECT_EQ(std::tie(state.left, state.right, state.middle, state.wheelUp, state.wheelDown),
              std::tie(test.expected.left, test.expected.right, test.expected.middle, test.expected.wheelUp,
                       test.expected.wheelDown))
        << uint32_t(test.code);
  }
  pointer.Service();
  EXPECT_EQ(device.services, 1);
}

TEST(PointerObject, OverTheOverlayThePointerOnlyMoves) {
  FakePointer device;
  GuiPointerObject pointer(device.protocol(), 1024, 768);
  Overlay overlay;
  pointer.SetOverlay(&overlay);
  // (600,600) is inside the overlay. The new position makes this a reported state, but the held
  // button is left out of it.
  device.x = device.y = 600;
  device.code = PointerButtonCode::Left;
  PointerState state;
  ASSERT_EQ(pointer.GetState(state), EFI_SUCCESS);
  EXPECT_FALSE(state.left);
  // Back outside with the button held: that is a change of the code.
  device.x = 100;
  ASSERT_EQ(pointer.GetState(state), EFI_SUCCESS);
  EXPECT_TRUE(state.left);
}

TEST(PointerObject, APositionThatCannotBeReadGivesNoState) {
  FakePointer device;
  GuiPointerObject pointer(device.protocol(), 1024, 768);
  device.positionStatus = EFI_DEVICE_ERROR;
  // The position differs from the starting one, so a pointer that ignored the status would report
  // a move. The device's own error has to come back, not EFI_NOT_READY.
  device.x = 99;
  PointerState state;
  EXPECT_EQ(pointer.GetState(state), EFI_DEVICE_ERROR);
}

}  // namespace
