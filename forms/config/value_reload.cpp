#include "forms/config/value_reload.h"

#include "forms/config/config_callbacks.h"
#include "forms/config/ifr_fields.h"
#include "forms/config/question_width.h"
#include "uefi/variable.h"

namespace {

constexpr uint8_t kTimeStorageMask = 0x30;

// Where a date or time question keeps its value: its op's flags, or a REF's question flags.
hii::TimeStorage TimeStorageOf(const Control& control) {
  const size_t at = OpOf(control) == hii::IfrOp::Ref ? ifr_field::kQuestionFlags : ifr_field::kOpFlags;
  return static_cast<hii::TimeStorage>(OpField<uint8_t>(control.op, at) & kTimeStorageMask);
}

}  // namespace

ValueReload::ValueReload(SetupData& setup, ConfigStorage& storage, VariableCacheAccess& cache, QuestionFields& fields,
                         QuestionCallbacks& callbacks)
    : setup_(setup), storage_(storage), cache_(cache), fields_(fields), callbacks_(callbacks) {}

Result<PoolBuffer> ValueReload::ReadStored(const Control& control, uint32_t offset, uint32_t size) {
  VariableRecord* record = setup_.VariableAt(control.variable);
  if (!record) return EFI_INVALID_PARAMETER;
  if (VarIsNvram(control.variable, *record)) {
    if (record->attributes == 0) record->attributes = kDefaultVariableAttributes;
    const PoolBuffer stored = TRY((Variable{record->name.c_str(), record->vendor}.Read()));
    return PoolBuffer::CopyOf(TRY(Slice(stored, offset, size)));
  }
  if (offset + size > record->size) return EFI_BAD_BUFFER_SIZE;
  return storage_.HiiConfigRead(*record, offset, size);
}

Status ValueReload::ControlReloadValue(const Control& control) {
  const uint32_t offset = fields_.VarOffset(control);
  const bool ordered = control.type == ControlType::OrderedList;
  const uint32_t width = ordered ? CallbackValueWidth(control, fields_) : fields_.ValueWidth(control);
  const uint32_t size = ordered ? width : ControlValueWidth(control, fields_);
  if (size == 0 || width == 0) return EFI_UNSUPPORTED;

  // The clock and the wake-up timer are read where they are shown, never through a store.
  const bool dateOrTime = control.type == ControlType::Date || control.type == ControlType::Time;
  if (dateOrTime) {
    const hii::TimeStorage storage = TimeStorageOf(control);
    if (storage == hii::TimeStorage::RealTimeClock || storage == hii::TimeStorage::WakeUpTimer) return EFI_SUCCESS;
    if (storage != hii::TimeStorage::VarStore) return EFI_UNSUPPORTED;
  }

  const PoolBuffer stored = TRY(ReadStored(control, offset, size));
  if (size < width) return EFI_UNSUPPORTED;
  switch (control.type) {
    case ControlType::Date:
    case ControlType::Time:
    case ControlType::PopupSel:
    case ControlType::Checkbox:
    case ControlType::MarkedCheckbox:
    case ControlType::Numeric:
    case ControlType::Password:
    case ControlType::OrderedList:
    case ControlType::String: break;
    default: return EFI_UNSUPPORTED;
  }

  std::vector<uint8_t> cached(width);
  TRY(cache_.VarCacheGetValue(control.variable, offset, cached));
  const Bytes fresh = Bytes(stored).first(width);
  if (!BytesEqual(cached, fresh)) return cache_.VarCacheWrite(control.variable, offset, fresh);
  if (control.flags.callback) return callbacks_.ControlValueUpdate(control, control.question, callback_code::kRetrieve);
  return EFI_SUCCESS;
}
