// Storage of value trees: heap blocks of elements behind a small head, and the
// arena a parsed tree keeps its nodes in. Shared by value.cpp and the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lumivale/json/value.hpp"

namespace lumivale::json::detail {

// Before the elements of every heap block. `arena` is set on the root of a parsed
// tree only: the block then owns the arena its descendants live in.
struct BlockHead {
  std::size_t capacity;
  Arena* arena;
};
static_assert(sizeof(BlockHead) % alignof(Value) == 0);

void* block_allocate(std::size_t capacity, std::size_t element_size);
/// Keeps the head and the elements' bytes; may move them.
void* block_resize(void* data, std::size_t capacity, std::size_t element_size);
/// Frees the block, and the arena it owns if any (its elements are gone by then).
void block_free(void* data) noexcept;
inline BlockHead* head_of(void* data) noexcept { return static_cast<BlockHead*>(data) - 1; }
inline const BlockHead* head_of(const void* data) noexcept { return static_cast<const BlockHead*>(data) - 1; }

[[noreturn]] void too_long();

// Bump allocation in chunks that double up to a cap; all freed at once.
struct Arena {
  struct Chunk {
    Chunk* next;
    std::size_t size;
  };

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  void* allocate(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t{7};
    if (static_cast<std::size_t>(end - cur) < bytes) return refill(bytes);
    void* p = cur;
    cur += bytes;
    return p;
  }
  void* refill(std::size_t bytes);
  /// Takes a heap block (block_allocate) to free with the arena.
  void keep(void* data);

  char* cur = nullptr;
  char* end = nullptr;
  Chunk* chunks = nullptr;
  std::size_t next_size = 2048;
  std::vector<void*> kept;
};

}  // namespace lumivale::json::detail
