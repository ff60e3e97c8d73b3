// What the C libraries expect of the system beneath them that the C library we link does not give, or gives only
// through system calls: glibc's checked functions (the archives were built against glibc), locks that have no other
// thread to exclude, an empty environment, files that never open, and the font-matching functions that Cairo names
// but never reaches. Each one defined here keeps the C library's own copy, and the system calls in it, out of the
// image.

#include <locale.h>

#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "uefi/base.h"
#include "uefi/debug.h"

extern "C" {

char* getenv(const char*) { return nullptr; }

// One thread: every lock is free.
int pthread_mutex_init(void*, const void*) { return 0; }
int pthread_mutex_destroy(void*) { return 0; }
int pthread_mutex_lock(void*) { return 0; }
int pthread_mutex_trylock(void*) { return 0; }
int pthread_mutex_unlock(void*) { return 0; }
int pthread_mutexattr_init(void*) { return 0; }
int pthread_mutexattr_settype(void*, int) { return 0; }
int pthread_mutexattr_destroy(void*) { return 0; }

void __chk_fail() { Panic("buffer overflow detected in a library"); }

void* __memcpy_chk(void* destination, const void* source, size_t size, size_t room) {
  if (size > room) __chk_fail();
  return memcpy(destination, source, size);
}

void* __memset_chk(void* destination, int value, size_t size, size_t room) {
  if (size > room) __chk_fail();
  return memset(destination, value, size);
}

char* __strcat_chk(char* destination, const char* source, size_t room) {
  const size_t used = strlen(destination);
  const size_t added = strlen(source);
  if (used + added >= room) __chk_fail();
  memcpy(destination + used, source, added + 1);
  return destination;
}

char* __strncat_chk(char* destination, const char* source, size_t count, size_t room) {
  const size_t used = strlen(destination);
  size_t added = 0;
  while (added < count && source[added] != '\0') ++added;
  if (used + added >= room) __chk_fail();
  memcpy(destination + used, source, added);
  destination[used + added] = '\0';
  return destination;
}

[[noreturn]] void __longjmp_chk(jmp_buf environment, int value) { longjmp(environment, value); }

int __vsnprintf_chk(char* buffer, size_t size, int, size_t room, const char* format, va_list arguments) {
  if (size > room) __chk_fail();
  return vsnprintf(buffer, size, format, arguments);
}

int __snprintf_chk(char* buffer, size_t size, int flag, size_t room, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = __vsnprintf_chk(buffer, size, flag, room, format, arguments);
  va_end(arguments);
  return length;
}

int __sprintf_chk(char* buffer, int, size_t room, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = vsnprintf(buffer, room, format, arguments);
  va_end(arguments);
  if (length >= 0 && static_cast<size_t>(length) >= room) __chk_fail();
  return length;
}

// The libraries' warnings, whatever stream they name, go to the debug log.
int __vfprintf_chk(void*, int, const char* format, va_list arguments) {
  char line[256];
  const int length = vsnprintf(line, sizeof line, format, arguments);
  DebugWrite(line);
  return length;
}

int __fprintf_chk(void* stream, int flag, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = __vfprintf_chk(stream, flag, format, arguments);
  va_end(arguments);
  return length;
}

int __printf_chk(int flag, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = __vfprintf_chk(nullptr, flag, format, arguments);
  va_end(arguments);
  return length;
}

// There are no files: the libraries are always handed memory. Whatever names a file fails as a missing one would.
constexpr int kNoSuchFile = 2;     // ENOENT
constexpr int kBadDescriptor = 9;  // EBADF

FILE* stderr = nullptr;
FILE* stdout = nullptr;

int open(const char*, int, ...) {
  errno = kNoSuchFile;
  return -1;
}
int access(const char*, int) {
  errno = kNoSuchFile;
  return -1;
}
int remove(const char*) {
  errno = kNoSuchFile;
  return -1;
}
FILE* fopen(const char*, const char*) {
  errno = kNoSuchFile;
  return nullptr;
}
int close(int) {
  errno = kBadDescriptor;
  return -1;
}
long read(int, void*, size_t) {
  errno = kBadDescriptor;
  return -1;
}
int fcntl(int, int, ...) {
  errno = kBadDescriptor;
  return -1;
}
int fstat(int, void*) {
  errno = kBadDescriptor;
  return -1;
}
void* mmap(void*, size_t, int, int, int, long) {
  errno = kBadDescriptor;
  return reinterpret_cast<void*>(-1);  // MAP_FAILED
}
int munmap(void*, size_t) { return -1; }
size_t fread(void*, size_t, size_t, FILE*) { return 0; }
int fclose(FILE*) { return EOF; }
int fflush(FILE*) { return 0; }
int ferror(FILE*) { return 1; }

// The only stream that a library can reach is the standard error that it writes warnings to.
int fputc(int c, FILE*) {
  const char text = static_cast<char>(c);
  DebugWrite({&text, 1});
  return static_cast<unsigned char>(c);
}

// The crypto library's self-tests print their results; they are never run, but they bring these along.
// The C headers make putchar an inline function of C++, so the library's symbol gets its name by a label.
int LibraryPutchar(int c) asm("putchar");
int LibraryPutchar(int c) { return fputc(c, stdout); }
int puts(const char* text) {
  DebugWrite(text);
  DebugWrite("\n");
  return 0;
}

char* strerror(int) { return const_cast<char*>("error"); }

// Cairo asks for the C locale to read numbers in; the C library always reads them that way.
struct CLocale {
  void* categories[6];
};
constinit CLocale gCLocale{};
locale_t newlocale(int, const char*, locale_t) { return reinterpret_cast<locale_t>(&gCLocale); }
void freelocale(locale_t) {}
locale_t uselocale(locale_t) { return reinterpret_cast<locale_t>(&gCLocale); }

// The C library's stream locks; its string streams are the only ones in the image, and nothing else can hold them.
int __lockfile(FILE*) { return 0; }
void __unlockfile(FILE*) {}

void __assert_fail(const char* assertion, const char*, unsigned, const char*) { Panic(assertion); }
void __stack_chk_fail() { Panic("stack smashing detected in a library"); }

}  // extern "C"

// Cairo's FreeType backend names these, but only reaches them for fonts that it would look up by name; we always hand
// it a face of our own.
#define UNREACHABLE_FONT_MATCHING(name) \
  extern "C" void name() { Panic(#name " reached: fonts are never looked up by name"); }
UNREACHABLE_FONT_MATCHING(FcConfigGetCurrent)
UNREACHABLE_FONT_MATCHING(FcConfigSubstitute)
UNREACHABLE_FONT_MATCHING(FcDefaultSubstitute)
UNREACHABLE_FONT_MATCHING(FcFontMatch)
UNREACHABLE_FONT_MATCHING(FcFreeTypeCharIndex)
UNREACHABLE_FONT_MATCHING(FcInitBringUptoDate)
UNREACHABLE_FONT_MATCHING(FcNameConstant)
UNREACHABLE_FONT_MATCHING(FcPatternAddBool)
UNREACHABLE_FONT_MATCHING(FcPatternAddDouble)
UNREACHABLE_FONT_MATCHING(FcPatternAddInteger)
UNREACHABLE_FONT_MATCHING(FcPatternAddString)
UNREACHABLE_FONT_MATCHING(FcPatternCreate)
UNREACHABLE_FONT_MATCHING(FcPatternDel)
UNREACHABLE_FONT_MATCHING(FcPatternDestroy)
UNREACHABLE_FONT_MATCHING(FcPatternDuplicate)
UNREACHABLE_FONT_MATCHING(FcPatternGet)
UNREACHABLE_FONT_MATCHING(FcPatternGetBool)
UNREACHABLE_FONT_MATCHING(FcPatternGetFTFace)
UNREACHABLE_FONT_MATCHING(FcPatternGetInteger)
UNREACHABLE_FONT_MATCHING(FcPatternGetString)
#undef UNREACHABLE_FONT_MATCHING
