#pragma once
// C++20 coroutines under their standard names where the library has <coroutine>, and
// under std::experimental where it has only <experimental/coroutine> (the web build's
// libc++); the compiler takes the language feature in both.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qd::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qd::co
#else
#include <experimental/coroutine>
namespace qd::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qd::co
#endif
