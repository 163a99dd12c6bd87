// An optional value kept on the heap, so that a header can hold one of a type
// it only declares: the state's text edit session and sync observer would
// otherwise pull the text editor and the shared document into every file that
// sees the state. It reads like std::optional.
//
// The members that need T whole are defined out of line below; the header
// naming `Boxed<T>` declares `extern template class Boxed<T>;` and one .cpp that
// sees T whole instantiates it (`template class Boxed<T>;`).
#pragma once

#include <optional>
#include <utility>

namespace lumivale::editor {

template <class T>
class Boxed {
 public:
  Boxed() noexcept = default;
  Boxed(std::nullopt_t) noexcept {}  // NOLINT(google-explicit-constructor): reads like std::optional
  Boxed(Boxed&& other) noexcept;
  Boxed& operator=(Boxed&& other) noexcept;
  Boxed(const Boxed&) = delete;
  Boxed& operator=(const Boxed&) = delete;
  ~Boxed();

  Boxed& operator=(T value);
  Boxed& operator=(std::nullopt_t) noexcept;
  void reset() noexcept;

  bool has_value() const noexcept { return value_ != nullptr; }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  T& operator*() noexcept { return *value_; }
  const T& operator*() const noexcept { return *value_; }
  T* operator->() noexcept { return value_; }
  const T* operator->() const noexcept { return value_; }

 private:
  // Owned; a plain pointer, because even a defaulted constructor over a
  // std::unique_ptr member would need T whole for its destructor.
  T* value_ = nullptr;
};

template <class T>
Boxed<T>::Boxed(Boxed&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}

template <class T>
Boxed<T>& Boxed<T>::operator=(Boxed&& other) noexcept {
  if (this != &other) {
    reset();
    value_ = std::exchange(other.value_, nullptr);
  }
  return *this;
}

template <class T>
Boxed<T>::~Boxed() {
  reset();
}

template <class T>
Boxed<T>& Boxed<T>::operator=(T value) {
  if (value_ != nullptr) {
    *value_ = std::move(value);
  } else {
    value_ = new T(std::move(value));
  }
  return *this;
}

template <class T>
Boxed<T>& Boxed<T>::operator=(std::nullopt_t) noexcept {
  reset();
  return *this;
}

template <class T>
void Boxed<T>::reset() noexcept {
  delete std::exchange(value_, nullptr);
}

}  // namespace lumivale::editor
