#include "lumivale/ydoc/awareness_update.hpp"

#include "json_text.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/ydoc/encoding.hpp"

namespace lumivale::ydoc {

Bytes AwarenessUpdate::encode() const {
  Encoder out;
  out.write_var_uint(entries.size());
  for (const AwarenessEntry& entry : entries) {
    out.write_var_uint(entry.client);
    out.write_var_uint(entry.clock);
    out.write_var_string(entry.state_json);
  }
  return out.take();
}

std::expected<AwarenessUpdate, Error> AwarenessUpdate::decode(std::span<const std::uint8_t> bytes) {
  Decoder in(bytes);
  // An entry takes at least three bytes: client, clock and the state's length.
  const std::uint64_t count = LUMIVALE_TRY(in.read_count(3));
  AwarenessUpdate update;
  update.entries.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    AwarenessEntry entry;
    entry.client = LUMIVALE_TRY(in.read_var_uint());
    entry.clock = LUMIVALE_TRY(in.read_var_uint());
    const std::size_t state_start = in.position();
    entry.state_json = LUMIVALE_TRY(in.read_var_string());
    if (!is_json_text(entry.state_json)) {
      return std::unexpected(Error{ErrorKind::InvalidJson, state_start});
    }
    update.entries.push_back(std::move(entry));
  }
  LUMIVALE_TRY(in.expect_end());
  return update;
}

}  // namespace lumivale::ydoc
