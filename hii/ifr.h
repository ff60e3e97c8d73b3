// The vocabulary of the Internal Forms Representation: opcodes, flag bits, value types and the well-known GUIDs that
// form sets carry. Every op starts with its opcode and a length byte whose top bit says that it opens a scope.
#pragma once

#include "uefi/guid.h"

namespace hii {

enum class IfrOp : uint8_t {
  Form = 0x01,
  Subtitle = 0x02,
  Text = 0x03,
  Image = 0x04,
  OneOf = 0x05,
  CheckBox = 0x06,
  Numeric = 0x07,
  Password = 0x08,
  OneOfOption = 0x09,
  SuppressIf = 0x0A,
  Locked = 0x0B,
  Action = 0x0C,
  ResetButton = 0x0D,
  FormSet = 0x0E,
  Ref = 0x0F,
  NoSubmitIf = 0x10,
  InconsistentIf = 0x11,
  EqIdVal = 0x12,
  EqIdId = 0x13,
  EqIdValList = 0x14,
  And = 0x15,
  Or = 0x16,
  Not = 0x17,
  Rule = 0x18,
  GrayOutIf = 0x19,
  Date = 0x1A,
  Time = 0x1B,
  String = 0x1C,
  Refresh = 0x1D,
  DisableIf = 0x1E,
  Animation = 0x1F,
  ToLower = 0x20,
  ToUpper = 0x21,
  Map = 0x22,
  OrderedList = 0x23,
  VarStore = 0x24,
  VarStoreNameValue = 0x25,
  VarStoreEfi = 0x26,
  VarStoreDevice = 0x27,
  Version = 0x28,
  End = 0x29,
  Match = 0x2A,
  Get = 0x2B,
  Set = 0x2C,
  Read = 0x2D,
  Write = 0x2E,
  Equal = 0x2F,
  NotEqual = 0x30,
  GreaterThan = 0x31,
  GreaterEqual = 0x32,
  LessThan = 0x33,
  LessEqual = 0x34,
  BitwiseAnd = 0x35,
  BitwiseOr = 0x36,
  BitwiseNot = 0x37,
  ShiftLeft = 0x38,
  ShiftRight = 0x39,
  Add = 0x3A,
  Subtract = 0x3B,
  Multiply = 0x3C,
  Divide = 0x3D,
  Modulo = 0x3E,
  RuleRef = 0x3F,
  QuestionRef1 = 0x40,
  QuestionRef2 = 0x41,
  Uint8 = 0x42,
  Uint16 = 0x43,
  Uint32 = 0x44,
  Uint64 = 0x45,
  True = 0x46,
  False = 0x47,
  ToUint = 0x48,
  ToString = 0x49,
  ToBoolean = 0x4A,
  Mid = 0x4B,
  Find = 0x4C,
  Token = 0x4D,
  StringRef1 = 0x4E,
  StringRef2 = 0x4F,
  Conditional = 0x50,
  QuestionRef3 = 0x51,
  Zero = 0x52,
  One = 0x53,
  Ones = 0x54,
  Undefined = 0x55,
  Length = 0x56,
  Dup = 0x57,
  This = 0x58,
  Span = 0x59,
  Value = 0x5A,
  Default = 0x5B,
  DefaultStore = 0x5C,
  FormMap = 0x5D,
  Catenate = 0x5E,
  Guid = 0x5F,
  Security = 0x60,
  ModalTag = 0x61,
  RefreshId = 0x62,
  WarningIf = 0x63,
  Match2 = 0x64,
};

inline constexpr uint8_t kIfrLengthMask = 0x7F;
inline constexpr uint8_t kIfrScopeBit = 0x80;
inline constexpr size_t kIfrHeaderSize = 2;
// The longest op that a length byte can describe.
inline constexpr size_t kIfrMaxOpSize = kIfrLengthMask;

// The type of a value in a ONE_OF_OPTION, a DEFAULT or an expression.
enum class IfrType : uint8_t {
  Uint8 = 0,
  Uint16 = 1,
  Uint32 = 2,
  Uint64 = 3,
  Boolean = 4,
  Time = 5,
  Date = 6,
  String = 7,
  Other = 8,
  Undefined = 9,
  Action = 10,
  Buffer = 11,
  Reference = 12,
};

// Question flags, the byte that follows a question's header.
namespace QuestionFlag {
inline constexpr uint8_t ReadOnly = 0x01;
inline constexpr uint8_t Callback = 0x04;
inline constexpr uint8_t ResetRequired = 0x10;
inline constexpr uint8_t RestStyle = 0x20;
inline constexpr uint8_t ReconnectRequired = 0x40;
inline constexpr uint8_t OptionsOnly = 0x80;
}  // namespace QuestionFlag

// How a numeric (or one-of) value is shown; its bits share a byte with the value size.
enum class NumericDisplay : uint8_t { SignedDecimal = 0x00, UnsignedDecimal = 0x10, Hex = 0x20 };

// Where a date or time question keeps its value.
enum class TimeStorage : uint8_t { VarStore = 0x00, RealTimeClock = 0x10, WakeUpTimer = 0x20 };

inline constexpr uint8_t kNumericSizeMask = 0x03;
inline constexpr uint8_t kCheckBoxDefault = 0x01;
inline constexpr uint8_t kCheckBoxDefaultManufacturing = 0x02;
inline constexpr uint8_t kOptionDefault = 0x10;
inline constexpr uint8_t kOptionDefaultManufacturing = 0x20;
inline constexpr uint8_t kSubtitleHorizontal = 0x01;
inline constexpr uint8_t kStringMultiLine = 0x01;
inline constexpr uint8_t kOrderedListUniqueSet = 0x01;
inline constexpr uint8_t kOrderedListNoEmptySet = 0x02;
inline constexpr uint8_t kDateSuppressYear = 0x01;
inline constexpr uint8_t kDateSuppressMonth = 0x02;
inline constexpr uint8_t kDateSuppressDay = 0x04;
inline constexpr uint8_t kTimeSuppressHour = 0x01;
inline constexpr uint8_t kTimeSuppressMinute = 0x02;
inline constexpr uint8_t kTimeSuppressSecond = 0x04;
inline constexpr uint8_t kFormSetClassGuidCountMask = 0x03;
inline constexpr size_t kFormSetMaxClassGuids = 3;

// The two default stores that every browser knows.
inline constexpr uint16_t kDefaultStoreStandard = 0x0000;
inline constexpr uint16_t kDefaultStoreManufacturing = 0x0001;

// The class GUID of a form set that belongs in the platform's setup.
inline constexpr Guid kPlatformSetupFormSetGuid = "93039971-8545-4B04-B45E-32EB8326040E"_guid;
// GUID ops with this GUID carry the classic extensions below: labels, class and subclass.
inline constexpr Guid kIfrExtensionGuid = "0F0B1735-87A0-4193-B266-538C38AF48CE"_guid;

enum class IfrExtension : uint8_t { Label = 0x00, Banner = 0x01, Timeout = 0x02, Class = 0x03, SubClass = 0x04 };

}  // namespace hii
