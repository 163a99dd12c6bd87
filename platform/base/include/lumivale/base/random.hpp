// The cryptographic random source (OpenSSL's), for identifiers that must not
// collide across machines: ULIDs, CRDT client ids, document ids. A failing
// source aborts: nothing made from predictable bytes may be stored.
#pragma once

#include <cstdint>
#include <span>

namespace lumivale::base {

void random_bytes(std::span<std::uint8_t> out);
std::uint32_t random_u32();
std::uint64_t random_u64();

}  // namespace lumivale::base
