// The board's default store as the build wrote it, read with the setup program's own store reader.
#include "board/seeds/board_defaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/variables/nvar_store.h"

namespace {

TEST(BoardDefaults, TheBuiltStoreHoldsTheBoardsSetupAndItsHotKeyWait) {
  std::ifstream file(BOARD_DEFAULTS_FILE, std::ios::binary);
  ASSERT_TRUE(file) << BOARD_DEFAULTS_FILE;
  const std::vector<uint8_t> image{std::istreambuf_iterator<char>(file), {}};
  const NvarStore store = NvarStore::NvarStoreInit(image);
  ASSERT_FALSE(store.empty());

  const Result<Bytes> setup = store.NvarGetVariable(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor);
  ASSERT_TRUE(setup);
  EXPECT_TRUE(std::ranges::equal(*setup, BoardPlatformSetupDefault()));
  const Result<Bytes> timeout = store.NvarGetVariable(kTimeoutVariable.name, kTimeoutVariable.vendor);
  ASSERT_TRUE(timeout);
  ASSERT_EQ(timeout->size(), sizeof(uint16_t));
  EXPECT_EQ((*timeout)[0] | (*timeout)[1] << 8, kBoardTimeoutSeconds);
}

}  // namespace
