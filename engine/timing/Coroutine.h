#pragma once
// The coroutine library under one name: the desktop's standard library has <coroutine>; the browser
// toolchain's library still keeps it in the experimental namespace, where its compiler looks for it.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace engine::co
#endif
