// A visitor made of lambdas, one per alternative:
//
//   std::visit(Overloaded{[](const Circle& c) { ... }, [](const Square& s) { ... }}, shape);
#pragma once

namespace lumivale::base {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace lumivale::base
