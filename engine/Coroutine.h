#pragma once
/// The standard coroutine types under one name, `engine::coro`, wherever the game is built.
///
/// The library of the web toolchain ships them only in their pre-standard home,
/// <experimental/coroutine>; its compiler accepts them there. Everywhere else they come from
/// <coroutine> itself.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
