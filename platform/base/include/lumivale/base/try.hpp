// Error propagation for std::expected:
//
//   auto value = LUMIVALE_TRY(read_thing(text));   // the value, or return the error
//   LUMIVALE_TRY(check_thing(value));              // std::expected<void, E> too
//
// The enclosing function's return type must accept std::unexpected of the
// error. A GNU statement expression: GCC and Clang have it. It yields a copy
// of the value; a hot path that only looks into a large value tests the
// result and uses it in place instead.
// Never use it inside an initializer list after a member with a destructor:
// returning from the middle of an aggregate's initialization skips that
// member's destructor and leaks it. Read into a local first.
#pragma once

#include <expected>
#include <utility>

// The value and error are moved out of a temporary, copied out of a named one.
#define LUMIVALE_TRY(expression)                                                             \
  ({                                                                                         \
    auto&& lumivale_try_result = (expression);                                               \
    using lumivale_try_type = decltype(lumivale_try_result);                                 \
    if (!lumivale_try_result) [[unlikely]] {                                                 \
      return std::unexpected(static_cast<lumivale_try_type&&>(lumivale_try_result).error()); \
    }                                                                                        \
    *static_cast<lumivale_try_type&&>(lumivale_try_result);                                  \
  })
