// TRY for std::expected: evaluates to the value, or returns the error from the
// enclosing function. (A GNU statement expression; GCC and Clang have it.)
// Never use it inside an initializer list after a member with a destructor:
// returning from the middle of an aggregate's initialization skips that
// member's destructor and leaks it. Read into a local first.
#pragma once

#include <expected>
#include <utility>

#define YDOC_TRY(expression)                                      \
  ({                                                              \
    auto&& ydoc_try_result = (expression);                        \
    if (!ydoc_try_result) {                                       \
      return std::unexpected(std::move(ydoc_try_result).error()); \
    }                                                             \
    std::move(ydoc_try_result).value();                           \
  })
