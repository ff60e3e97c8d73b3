// What the C++ standard library's headers expect of their runtime in an image without exceptions: every failure that
// would throw stops the machine with a message.

#include <bits/functexcept.h>

#include <memory>
#include <string>

#include "uefi/base.h"

// The standard library's own copy of these lives in its shared library, which an image does not have.
template class std::basic_string<char>;

namespace std {
void __throw_bad_exception() { Panic("bad exception"); }
void __throw_bad_alloc() { Panic("out of memory"); }
void __throw_bad_array_new_length() { Panic("bad array length"); }
void __throw_bad_cast() { Panic("bad cast"); }
void __throw_bad_typeid() { Panic("bad typeid"); }
void __throw_logic_error(const char* what) { Panic(what); }
void __throw_domain_error(const char* what) { Panic(what); }
void __throw_invalid_argument(const char* what) { Panic(what); }
void __throw_length_error(const char* what) { Panic(what); }
void __throw_out_of_range(const char* what) { Panic(what); }
void __throw_out_of_range_fmt(const char* what, ...) { Panic(what); }
void __throw_runtime_error(const char* what) { Panic(what); }
void __throw_range_error(const char* what) { Panic(what); }
void __throw_overflow_error(const char* what) { Panic(what); }
void __throw_underflow_error(const char* what) { Panic(what); }
void __throw_system_error(int) { Panic("system error"); }
void __throw_future_error(int) { Panic("future error"); }
void __throw_bad_function_call() { Panic("empty std::function called"); }

// Without RTTI, `std::make_shared` finds its own control block by this tag's address.
bool _Sp_make_shared_tag::_S_eq(const type_info& info) noexcept { return &info == &_S_ti(); }
}  // namespace std

// The shared pointers' counts ask whether the process has a second thread; an image never has one.
extern "C" char __libc_single_threaded = 1;

extern "C" {
void __cxa_pure_virtual() { Panic("pure virtual function called"); }
void abort() { Panic("abort"); }
}
