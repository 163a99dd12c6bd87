// The library's own way into the public classes' insides: the document behind
// a transaction, the branch behind a handle, and handles made from branches.
#pragma once

#include <memory>
#include <utility>

#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/shared_types.hpp"

namespace lumivale::ydoc::detail {

class Access {
 public:
  static DocState* doc(const ReadTxn& txn) noexcept { return txn.doc_; }
  static Branch* branch(const SharedRef& ref) noexcept { return ref.branch_.get(); }
  static const std::shared_ptr<Branch>& shared_branch(const SharedRef& ref) noexcept { return ref.branch_; }
  template <class Ref>
  static Ref make(std::shared_ptr<Branch> branch) {
    return Ref(std::move(branch));
  }
};

}  // namespace lumivale::ydoc::detail
