#include "lumivale/ulid/ulid.hpp"

#include <array>
#include <chrono>

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/random.hpp"

namespace lumivale::ulid {
namespace {

constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

constexpr std::array<std::int8_t, 256> make_decode_table() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    table[static_cast<unsigned char>(base::ascii_lower(alphabet[i]))] = static_cast<std::int8_t>(i);
  }
  return table;
}

constexpr auto decode_table = make_decode_table();

// Shifts the 128-bit value left by 5 bits and adds a digit.
void push_digit(Ulid& id, unsigned digit) {
  id.high = (id.high << 5) | (id.low >> 59);
  id.low = (id.low << 5) | digit;
}

}  // namespace

std::string_view display(DecodeError error) {
  switch (error) {
    case DecodeError::InvalidLength:
      return "invalid length";
    case DecodeError::InvalidCharacter:
      return "invalid character";
  }
  return "invalid character";
}

std::string_view debug(DecodeError error) {
  switch (error) {
    case DecodeError::InvalidLength:
      return "InvalidLength";
    case DecodeError::InvalidCharacter:
      return "InvalidCharacter";
  }
  return "InvalidCharacter";
}

std::expected<Ulid, DecodeError> from_text(std::string_view text) {
  if (text.size() != text_length) return std::unexpected(DecodeError::InvalidLength);
  Ulid id;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto digit = decode_table[static_cast<unsigned char>(text[i])];
    if (digit < 0) return std::unexpected(DecodeError::InvalidCharacter);
    // 26 characters carry 130 bits; the first may only use its low 3.
    if (i == 0 && digit > 7) return std::unexpected(DecodeError::InvalidCharacter);
    push_digit(id, static_cast<unsigned>(digit));
  }
  return id;
}

std::string to_text(const Ulid& id) {
  std::string text(text_length, '0');
  std::uint64_t high = id.high;
  std::uint64_t low = id.low;
  for (std::size_t i = text_length; i-- > 0;) {
    text[i] = alphabet[low & 31];
    low = (low >> 5) | (high << 59);
    high >>= 5;
  }
  return text;
}

std::string to_decimal(const Ulid& id) {
  if (id.high == 0) return std::to_string(id.low);
  // Long division by 10^19 on 32-bit limbs keeps this free of 128-bit types.
  std::array<std::uint32_t, 4> limbs{static_cast<std::uint32_t>(id.high >> 32), static_cast<std::uint32_t>(id.high),
                                     static_cast<std::uint32_t>(id.low >> 32), static_cast<std::uint32_t>(id.low)};
  std::string digits;
  auto is_zero = [&] { return limbs[0] == 0 && limbs[1] == 0 && limbs[2] == 0 && limbs[3] == 0; };
  while (!is_zero()) {
    std::uint64_t remainder = 0;
    for (auto& limb : limbs) {
      std::uint64_t current = (remainder << 32) | limb;
      limb = static_cast<std::uint32_t>(current / 10);
      remainder = current % 10;
    }
    digits.push_back(static_cast<char>('0' + remainder));
  }
  return std::string(digits.rbegin(), digits.rend());
}

Ulid from_bytes(const unsigned char (&bytes)[16]) {
  Ulid id;
  for (int i = 0; i < 8; ++i) id.high = (id.high << 8) | bytes[i];
  for (int i = 8; i < 16; ++i) id.low = (id.low << 8) | bytes[i];
  return id;
}

Ulid from_time_and_random(std::uint64_t unix_millis, std::uint64_t random_high16, std::uint64_t random_low64) {
  Ulid id;
  id.high = ((unix_millis & 0xFFFF'FFFF'FFFFull) << 16) | (random_high16 & 0xFFFF);
  id.low = random_low64;
  return id;
}

Ulid generate() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return from_time_and_random(static_cast<std::uint64_t>(millis), base::random_u64(), base::random_u64());
}

}  // namespace lumivale::ulid
