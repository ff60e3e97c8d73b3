#include "engine/variables/engine_data_reload.h"

namespace {

// The size of engine variable 5 since the encoded passwords were followed by a byte of their own.
constexpr size_t kPasswordsVariableSize = kEncodedPasswordsSize + 1;

Status FirstFailure(Status first, Status next) { return Failed(first) ? first : next; }

}  // namespace

EngineReload::EngineReload(FormReload& forms, VariableCache& cache, VariableDefaults& defaults)
    : forms_(forms), cache_(cache), defaults_(defaults) {}

Status EngineReload::EngineDataReload() {
  Status status = forms_.HiiParseAllFormSets();
  forms_.FormOpenCallbacks();
  status = FirstFailure(status, defaults_.VarDefaultsBuild());
  status = FirstFailure(status, cache_.VarCacheBuild(cache_.VarCacheStd()));
  forms_.RetrieveCallbacks();
  GrowStoredPasswords();
  cache_.VarStoredFree();
  return status;
}

// A passwords variable of the older, shorter layout is stored again at its full size, so that the defaults read
// it back like any other.
void EngineReload::GrowStoredPasswords() {
  using engine_variable::kPasswords;
  const auto stored = cache_.VarReadByIndex(kPasswords);
  if (stored && stored->size() > kEncodedPasswordsSize) return;

  auto grown = PoolBuffer::Allocate(kPasswordsVariableSize);
  if (!grown) return;
  if (VarCacheArray* cache = cache_.VarCache(); cache && kPasswords < cache->size()) {
    BytesCopy(*grown, (*cache)[kPasswords]);
  }
  if (Failed(cache_.VarWriteByIndex(kPasswords, *grown))) return;

  for (VarCacheArray* defaults : {cache_.VarCacheStd(), cache_.VarCacheMfg()}) {
    if (!defaults || kPasswords >= defaults->size()) continue;
    if (auto again = cache_.VarReadByIndex(kPasswords)) (*defaults)[kPasswords] = *std::move(again);
  }
}
