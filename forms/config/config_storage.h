// Reading and writing a form set's variable store through HII configuration strings: a value range of a store by
// ExtractConfig, a whole store by RouteConfig. The variable cache reads and writes every buffer store through it.
#pragma once

#include "engine/variables/buffer_store.h"
#include "forms/config/callback_needs.h"
#include "forms/config/callback_state.h"
#include "uefi/hii_database.h"
#include "uefi/pool.h"

struct HiiConfigRoutingProtocol;

// Whether a variable is a plain UEFI variable, read and written by name rather than through its driver.
bool VarIsNvram(VariableIndex index, const VariableRecord& record);

class ConfigStorage final : public BufferStoreAccess {
 public:
  ConfigStorage(const HiiDatabaseProtocol& database, const HiiConfigRoutingProtocol& routing, CallbackState& state,
                CallbackStrings& strings);

  // "GUID=..&NAME=..&PATH=.." of a store, with the device path of the driver that owns its package list.
  Result<String> ConfigHdrBuild(const VariableRecord& record);

  // `width` bytes from `offset` of a buffer store, or the value of a name/value store, which its record names.
  Result<PoolBuffer> HiiConfigRead(const VariableRecord& record, uint32_t offset, uint32_t width) override;
  // Hands a whole store back to its driver.
  Status HiiConfigWrite(const VariableRecord& record, Bytes data) override;

  const HiiConfigRoutingProtocol& routing() const { return routing_; }

 private:
  Result<PoolBuffer> Extract(const VariableRecord& record, const String& request, StringView name, uint32_t width);
  // The name of a name/value store's value: its record's name, else the text of its name string.
  Result<String> ValueName(const VariableRecord& record);

  const HiiDatabaseProtocol& database_;
  const HiiConfigRoutingProtocol& routing_;
  CallbackState& state_;
  CallbackStrings& strings_;
};
