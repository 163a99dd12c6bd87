// The editor's shared template-fit text measurer. Template instantiation lets
// an element hook fit text sizes to their boxes; the fitter that does it (text
// layout with the deck's own fonts) is heavy to build, so the editor keeps one
// and lends it to each command or instantiation for the length of one call.
//
//   state.text_measurer.enable([] { return std::make_unique<MyFitter>(); });
//   state.text_measurer.lend(state.assets, [&](core::ElementHook& hook) { ... });
//
// Without a registered fitter the measurer stays disabled and lends the hook
// that changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element_hook.hpp"

namespace lumivale::editor {

// The narrow side of a text fitter the editor needs.
class TemplateFitter {
 public:
  virtual ~TemplateFitter() = default;
  // Called once after building and again whenever the font assets changed.
  virtual void load_fonts(const core::AssetMap& assets) = 0;
  virtual core::ElementHook& hook() = 0;
};

using TemplateFitterFactory = std::function<std::unique_ptr<TemplateFitter>()>;
using FontDigest = std::array<std::uint8_t, 32>;

// SHA-256 over the entries under "assets/fonts/", in path order: each path,
// a NUL, its byte count (8 bytes, little-endian) and its bytes.
FontDigest font_assets_digest(const core::AssetMap& assets);

class TextMeasurer {
 public:
  // Registers the fitter; it is built on first use.
  void enable(TemplateFitterFactory factory);
  bool enabled() const noexcept { return static_cast<bool>(factory_); }
  const TemplateFitterFactory& factory() const noexcept { return factory_; }
  bool built() const noexcept { return fitter_ != nullptr; }

  // Calls `use` with the fitter's hook, built and loaded for the fonts of
  // `assets`; with the hook that changes nothing when disabled, or when the
  // fitter is already lent (a nested call).
  template <class F>
  decltype(auto) lend(const core::AssetMap& assets, F&& use) {
    Loan loan(*this, assets);
    return std::forward<F>(use)(loan.hook());
  }

 private:
  class Loan {
   public:
    Loan(TextMeasurer& owner, const core::AssetMap& assets);
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    ~Loan();
    core::ElementHook& hook() noexcept { return *hook_; }

   private:
    TextMeasurer* owner_ = nullptr;  // null when nothing was lent
    core::NoElementHook plain_;
    core::ElementHook* hook_ = &plain_;
  };

  TemplateFitterFactory factory_;
  std::unique_ptr<TemplateFitter> fitter_;
  std::optional<FontDigest> digest_;
  bool in_use_ = false;
};

}  // namespace lumivale::editor
