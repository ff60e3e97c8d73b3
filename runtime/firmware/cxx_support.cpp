// What the C++ standard library's headers expect of their runtime in an image without exceptions: every failure that
// would throw stops the machine with a message.

#include <bits/functexcept.h>

#include <list>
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

// The links of `std::list`, which the C++ library keeps out of line: a node goes in before `position`, comes out
// of its list, or a run [first, last) moves to before this node.
namespace __detail {
void _List_node_base::_M_hook(_List_node_base* const position) noexcept {
  _M_next = position;
  _M_prev = position->_M_prev;
  position->_M_prev->_M_next = this;
  position->_M_prev = this;
}

void _List_node_base::_M_unhook() noexcept {
  _M_prev->_M_next = _M_next;
  _M_next->_M_prev = _M_prev;
}

void _List_node_base::_M_transfer(_List_node_base* const first, _List_node_base* const last) noexcept {
  if (this == last) return;
  _List_node_base* const lastIncluded = last->_M_prev;
  first->_M_prev->_M_next = last;
  last->_M_prev = first->_M_prev;
  _List_node_base* const before = _M_prev;
  before->_M_next = first;
  first->_M_prev = before;
  lastIncluded->_M_next = this;
  _M_prev = lastIncluded;
}
}  // namespace __detail
}  // namespace std

// The shared pointers' counts ask whether the process has a second thread; an image never has one.
extern "C" char __libc_single_threaded = 1;

extern "C" {
void __cxa_pure_virtual() { Panic("pure virtual function called"); }
void abort() { Panic("abort"); }
}
