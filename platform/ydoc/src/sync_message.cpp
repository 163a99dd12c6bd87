#include "lumivale/ydoc/sync_message.hpp"

#include "lumivale/base/try.hpp"
#include "lumivale/ydoc/encoding.hpp"

namespace lumivale::ydoc {
namespace {

enum Tag : std::uint64_t { tag_sync = 0, tag_awareness = 1, tag_auth = 2, tag_query_awareness = 3 };
enum SyncStep : std::uint64_t { sync_step1 = 0, sync_step2 = 1, sync_update = 2 };
enum Permission : std::uint64_t { permission_denied = 0, permission_granted = 1 };

std::expected<Bytes, Error> read_buffer(Decoder& in) {
  const auto bytes = LUMIVALE_TRY(in.read_var_bytes());
  return Bytes(bytes.begin(), bytes.end());
}

std::expected<Message, Error> read_message(Decoder& in) {
  const std::uint64_t tag = LUMIVALE_TRY(in.read_var_uint());
  switch (tag) {
    case tag_sync: {
      const std::size_t start = in.position();
      const std::uint64_t step = LUMIVALE_TRY(in.read_var_uint());
      switch (step) {
        case sync_step1:
          return SyncStep1{LUMIVALE_TRY(read_buffer(in))};
        case sync_step2:
          return SyncStep2{LUMIVALE_TRY(read_buffer(in))};
        case sync_update:
          return SyncUpdate{LUMIVALE_TRY(read_buffer(in))};
        default:
          return std::unexpected(Error{ErrorKind::UnknownSyncStep, start, step});
      }
    }
    case tag_awareness:
      return AwarenessMessage{LUMIVALE_TRY(read_buffer(in))};
    case tag_auth: {
      const std::size_t start = in.position();
      const std::uint64_t permission = LUMIVALE_TRY(in.read_var_uint());
      if (permission == permission_granted) return AuthMessage{};
      if (permission == permission_denied) return AuthMessage{LUMIVALE_TRY(in.read_var_string())};
      return std::unexpected(Error{ErrorKind::UnknownPermission, start, permission});
    }
    case tag_query_awareness:
      return QueryAwarenessMessage{};
    default: {
      Bytes payload = LUMIVALE_TRY(read_buffer(in));
      return OtherMessage{tag, std::move(payload)};
    }
  }
}

}  // namespace

Bytes encode_message(const Message& message) {
  Encoder out;
  struct Writer {
    Encoder& out;
    void sync(SyncStep step, const Bytes& payload) {
      out.write_var_uint(tag_sync);
      out.write_var_uint(step);
      out.write_var_bytes(payload);
    }
    void operator()(const SyncStep1& m) { sync(sync_step1, m.state_vector); }
    void operator()(const SyncStep2& m) { sync(sync_step2, m.update); }
    void operator()(const SyncUpdate& m) { sync(sync_update, m.update); }
    void operator()(const AwarenessMessage& m) {
      out.write_var_uint(tag_awareness);
      out.write_var_bytes(m.update);
    }
    void operator()(const AuthMessage& m) {
      out.write_var_uint(tag_auth);
      if (!m.denied_reason) return out.write_var_uint(permission_granted);
      out.write_var_uint(permission_denied);
      out.write_var_string(*m.denied_reason);
    }
    void operator()(const QueryAwarenessMessage&) { out.write_var_uint(tag_query_awareness); }
    void operator()(const OtherMessage& m) {
      out.write_var_uint(m.tag);
      out.write_var_bytes(m.payload);
    }
  };
  std::visit(Writer{out}, message);
  return out.take();
}

std::expected<Message, Error> decode_message(std::span<const std::uint8_t> bytes) {
  Decoder in(bytes);
  Message message = LUMIVALE_TRY(read_message(in));
  LUMIVALE_TRY(in.expect_end());
  return message;
}

}  // namespace lumivale::ydoc
