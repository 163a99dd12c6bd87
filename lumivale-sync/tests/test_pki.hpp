// Certificates made at test start (never committed): a CA and leaf
// certificates it signs, as PEM texts.
#pragma once

#include <string>
#include <vector>

namespace lumivale::sync::testing {

struct TestCertificate {
  std::string cert_pem;  // the leaf, then the CA that signed it
  std::string key_pem;
};

class TestAuthority {
 public:
  explicit TestAuthority(const std::string& name);
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  const std::string& ca_pem() const { return ca_pem_; }
  // A server certificate for these subject alternative names ("IP:127.0.0.1",
  // "DNS:relay.test").
  TestCertificate issue(const std::vector<std::string>& alt_names) const;

 private:
  struct Keys;
  Keys* keys_;
  std::string ca_pem_;
};

}  // namespace lumivale::sync::testing
