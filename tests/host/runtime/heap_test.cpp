#include "runtime/heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Memory from the host's allocator, so that the sanitizers watch every chunk; can be told to run out.
class TestBackend final : public HeapBackend {
 public:
  ~TestBackend() {
    for (void* memory : live_) std::free(memory);
  }

  void* Obtain(size_t size) override {
    if (exhausted) return nullptr;
    ++obtained;
    void* memory = std::malloc(size);
    live_.insert(memory);
    return memory;
  }

  void Release(void* memory) override {
    ASSERT_EQ(live_.erase(memory), 1u) << "released memory that was never obtained";
    std::free(memory);
  }

  void Lock() override {
    EXPECT_FALSE(locked_) << "the heap took its lock twice";
    locked_ = true;
  }
  void Unlock() override {
    EXPECT_TRUE(locked_);
    locked_ = false;
  }

  size_t Outstanding() const { return live_.size(); }

  bool exhausted = false;
  int obtained = 0;

 private:
  std::set<void*> live_;
  bool locked_ = false;
};

void Fill(void* block, size_t size, uint8_t seed) {
  auto* bytes = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
}

bool Holds(const void* block, size_t size, uint8_t seed) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != static_cast<uint8_t>(seed + i)) return false;
  }
  return true;
}

class HeapTest : public testing::Test {
 protected:
  TestBackend backend_;
  Heap heap_{backend_};
};

TEST_F(HeapTest, BlocksOfEverySizeAreAlignedDistinctAndCountedUntilFreed) {
  const std::vector<size_t> sizes = {0, 1, 15, 16, 17, 100, 128, 129, 1000, 4095, 4096, 4097, 70000, 1 << 20};
  std::vector<void*> blocks;
  size_t expected = 0;
  for (size_t round = 0; round < 3; ++round) {
    for (size_t size : sizes) {
      void* block = heap_.Allocate(size);
      ASSERT_NE(block, nullptr) << size;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % Heap::kMinimumAlignment, 0u) << size;
      EXPECT_EQ(heap_.SizeOf(block), size);
      Fill(block, size, static_cast<uint8_t>(blocks.size()));
      blocks.push_back(block);
      expected += size;
      EXPECT_EQ(heap_.LiveBytes(), expected);
    }
  }
  // No two blocks overlap: each still holds its own pattern.
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_TRUE(Holds(blocks[i], sizes[i % sizes.size()], static_cast<uint8_t>(i))) << i;
  }
  for (void* block : blocks) heap_.Free(block);
  EXPECT_EQ(heap_.LiveBytes(), 0u);
}

TEST_F(HeapTest, SmallBlocksAreReusedAndLargeOnesGoBackToTheBackend) {
  void* small = heap_.Allocate(40);
  heap_.Free(small);
  EXPECT_EQ(heap_.Allocate(33), small) << "a freed block serves the next request of its class";

  const size_t chunksBefore = backend_.Outstanding();
  void* large = heap_.Allocate(Heap::kLargestSmallBlock + 1);
  EXPECT_EQ(backend_.Outstanding(), chunksBefore + 1);
  heap_.Free(large);
  EXPECT_EQ(backend_.Outstanding(), chunksBefore);
}

TEST_F(HeapTest, ManySmallBlocksShareFewChunks) {
  std::vector<void*> blocks;
  for (int i = 0; i < 1000; ++i) blocks.push_back(heap_.Allocate(24));
  EXPECT_LE(backend_.obtained, 1);
  for (void* block : blocks) heap_.Free(block);
  EXPECT_EQ(heap_.LiveBytes(), 0u);
}

TEST_F(HeapTest, HonoursLargeAlignments) {
  for (size_t alignment : {32, 64, 256, 4096}) {
    for (size_t size : {1, 100, 5000}) {
      void* block = heap_.Allocate(size, alignment);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << alignment << " " << size;
      Fill(block, size, 7);
      heap_.Free(block);
    }
  }
  EXPECT_EQ(heap_.Allocate(16, 48), nullptr) << "an alignment must be a power of two";
  EXPECT_EQ(heap_.LiveBytes(), 0u);
}

TEST_F(HeapTest, ReallocateKeepsTheContentWhileGrowingAndShrinking) {
  void* block = heap_.Allocate(10);
  Fill(block, 10, 3);
  for (size_t size : {20, 100, 3000, 9000, 200000}) {
    block = heap_.Reallocate(block, size);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Holds(block, 10, 3)) << size;
    EXPECT_EQ(heap_.LiveBytes(), size);
  }
  Fill(block, 200000, 9);
  for (size_t size : {50000, 4000, 16, 0}) {
    block = heap_.Reallocate(block, size);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Holds(block, size, 9)) << size;
    EXPECT_EQ(heap_.LiveBytes(), size);
  }
  heap_.Free(block);
  EXPECT_EQ(heap_.LiveBytes(), 0u);
  void* fresh = heap_.Reallocate(nullptr, 64);
  EXPECT_EQ(heap_.LiveBytes(), 64u) << "resizing nothing allocates";
  heap_.Free(fresh);
}

TEST_F(HeapTest, RunningOutFailsCleanly) {
  void* kept = heap_.Allocate(100);
  Fill(kept, 100, 1);
  backend_.exhausted = true;
  EXPECT_EQ(heap_.Allocate(Heap::kLargestSmallBlock * 2), nullptr);
  EXPECT_EQ(heap_.Reallocate(kept, 1 << 20), nullptr);
  EXPECT_TRUE(Holds(kept, 100, 1)) << "a failed resize leaves the block as it was";
  EXPECT_EQ(heap_.LiveBytes(), 100u);
  EXPECT_EQ(heap_.Allocate(SIZE_MAX - 8), nullptr);
  heap_.Free(kept);
  EXPECT_EQ(heap_.LiveBytes(), 0u);
}

TEST_F(HeapTest, FreeingTwiceStops) {
  void* block = heap_.Allocate(32);
  heap_.Free(block);
  EXPECT_DEATH(heap_.Free(block), "not live");
  heap_.Free(nullptr);
}

}  // namespace
