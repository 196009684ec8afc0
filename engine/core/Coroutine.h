#pragma once

// The coroutine library types the task code names, from whichever header the standard library
// has: GCC 12's library ships <coroutine>, the libc++ of the web build's compiler only the older
// <experimental/coroutine> with the same types under std::experimental (which that compiler
// then also uses for the coroutine machinery itself).
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace eng::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
// That compiler warns at every coroutine that its next version drops the experimental types;
// this one has nothing else.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace eng::coro
#else
#error "the standard library has no coroutine support"
#endif
