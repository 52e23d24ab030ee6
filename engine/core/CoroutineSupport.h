#pragma once
// C++20 coroutines on every compiler the game is built with. The browser
// build's standard library (clang 14's libc++) still keeps them in
// <experimental/coroutine>; there the standard names are aliased to its own.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
