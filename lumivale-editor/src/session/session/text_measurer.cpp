#include "lumivale/editor/session/text_measurer.hpp"

#include <string_view>

#include "lumivale/crypto/sha256.hpp"

namespace lumivale::editor {

namespace {
constexpr std::string_view fonts_prefix = "assets/fonts/";
}  // namespace

FontDigest font_assets_digest(const core::AssetMap& assets) {
  crypto::Sha256 hash;
  for (auto it = assets.lower_bound(fonts_prefix); it != assets.end() && it->first.starts_with(fonts_prefix); ++it) {
    hash.update(it->first);
    hash.update(std::string_view("\0", 1));
    std::array<std::uint8_t, 8> length{};
    auto size = static_cast<std::uint64_t>(it->second.size());
    for (auto& byte : length) {
      byte = static_cast<std::uint8_t>(size & 0xFF);
      size >>= 8;
    }
    hash.update(length);
    hash.update(it->second);
  }
  return hash.finish();
}

void TextMeasurer::enable(TemplateFitterFactory factory) {
  factory_ = std::move(factory);
  fitter_.reset();
  digest_.reset();
}

TextMeasurer::Loan::Loan(TextMeasurer& owner, const core::AssetMap& assets) {
  if (!owner.enabled() || owner.in_use_) return;
  if (!owner.fitter_) {
    owner.fitter_ = owner.factory_();
    if (!owner.fitter_) return;
    owner.digest_.reset();
  }
  const FontDigest digest = font_assets_digest(assets);
  if (owner.digest_ != digest) {
    owner.fitter_->load_fonts(assets);
    owner.digest_ = digest;
  }
  owner.in_use_ = true;
  owner_ = &owner;
  hook_ = &owner.fitter_->hook();
}

TextMeasurer::Loan::~Loan() {
  if (owner_) owner_->in_use_ = false;
}

}  // namespace lumivale::editor
