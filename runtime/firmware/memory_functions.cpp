// The C library's memory and string primitives that the compiler emits calls to, for our code and the libraries'.
// Defined here so that our code never runs the libraries' copies outside the guard.

#include <cstddef>
#include <cstdint>

extern "C" {

__attribute__((no_builtin)) void* memcpy(void* destination, const void* source, size_t size) {
  void* result = destination;
  __asm__ volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(size) : : "memory");
  return result;
}

__attribute__((no_builtin)) void* memset(void* destination, int value, size_t size) {
  void* result = destination;
  __asm__ volatile("rep stosb" : "+D"(destination), "+c"(size) : "a"(value) : "memory");
  return result;
}

__attribute__((no_builtin)) void* memmove(void* destination, const void* source, size_t size) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  if (to <= from || to >= from + size) return memcpy(destination, source, size);
  while (size-- > 0) to[size] = from[size];
  return destination;
}

__attribute__((no_builtin)) int memcmp(const void* a, const void* b, size_t size) {
  const auto* left = static_cast<const uint8_t*>(a);
  const auto* right = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < size; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

__attribute__((no_builtin)) int bcmp(const void* a, const void* b, size_t size) { return memcmp(a, b, size); }

__attribute__((no_builtin)) void* memchr(const void* memory, int value, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(memory);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == static_cast<uint8_t>(value)) return const_cast<uint8_t*>(bytes + i);
  }
  return nullptr;
}

__attribute__((no_builtin)) size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

}  // extern "C"
