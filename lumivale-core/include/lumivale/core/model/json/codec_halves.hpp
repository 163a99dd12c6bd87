// A large codec compiled in two files: its reader in one, its writers in
// another. Its header still names all of it compiled once
// (LUMIVALE_JSON_EXTERN_RECORD or LUMIVALE_JSON_EXTERN_CODEC); T is named as
// from namespace lumivale::json.
#pragma once

#include <vector>

#include "lumivale/json/codec.hpp"

#define LUMIVALE_JSON_INSTANTIATE_CODEC_READER(T)   \
  namespace lumivale::json::detail {                \
  template Result<void> read_value<T>(Source&, T&); \
  }
#define LUMIVALE_JSON_INSTANTIATE_CODEC_WRITERS(T)     \
  namespace lumivale::json::detail {                   \
  template void write_value<T>(TextWriter&, const T&); \
  template Value make_value<T>(const T&);              \
  }
#define LUMIVALE_JSON_INSTANTIATE_RECORD_READER(T)                \
  LUMIVALE_JSON_INSTANTIATE_CODEC_READER(T)                       \
  namespace lumivale::json::detail {                              \
  template Result<void> read_record<T>(Source&, T&, RecordLabel); \
  }
#define LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(T)                     \
  LUMIVALE_JSON_INSTANTIATE_CODEC_WRITERS(T)                            \
  namespace lumivale::json::detail {                                    \
  template void write_record_members<T>(TextWriter&, const T&);         \
  template void make_record_members<T>(std::vector<Member>&, const T&); \
  }
