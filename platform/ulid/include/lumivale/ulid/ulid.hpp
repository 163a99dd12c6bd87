// 128-bit ULID identifiers: creation from the clock and a random source, and
// the 26-character Crockford base-32 text.
//
//   Ulid id = ulid::generate();
//   std::string text = ulid::to_text(id);          // "01HV..." (upper case)
//   auto back = ulid::from_text(text);             // expected<Ulid, DecodeError>
//
// Identifiers compare and order by their 128-bit value.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace lumivale::ulid {

struct Ulid {
  std::uint64_t high = 0;  // most significant 64 bits
  std::uint64_t low = 0;

  friend constexpr auto operator<=>(const Ulid&, const Ulid&) = default;
  friend constexpr bool operator==(const Ulid&, const Ulid&) = default;
};

enum class DecodeError {
  InvalidLength,     // the text is not exactly 26 bytes long
  InvalidCharacter,  // a byte outside the alphabet, or a first character above "7"
};

// "invalid length" / "invalid character".
std::string_view display(DecodeError error);
std::string_view debug(DecodeError error);

inline constexpr std::size_t text_length = 26;

[[nodiscard]] std::expected<Ulid, DecodeError> from_text(std::string_view text);
std::string to_text(const Ulid& id);

// The value in decimal, as diagnostic texts show it ("42").
std::string to_decimal(const Ulid& id);

// The first 16 bytes, most significant first.
Ulid from_bytes(const unsigned char (&bytes)[16]);

// A fresh identifier: the top 48 bits hold the milliseconds since the Unix
// epoch, the other 80 bits come from the cryptographic random source. Values
// made in the same millisecond are not ordered among themselves.
Ulid generate();
Ulid from_time_and_random(std::uint64_t unix_millis, std::uint64_t random_high16, std::uint64_t random_low64);

}  // namespace lumivale::ulid
