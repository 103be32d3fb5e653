#pragma once
// The client's own address behind reverse proxies: X-Forwarded-For and Forwarded are believed
// only when the connection comes from a configured proxy, and only up to the first hop that is
// not one (anything further left could have been written by the client itself).
#include <array>
#include <string>
#include <vector>

namespace turnaki {

class ProxyTrust {
 public:
  // ADDRESS or ADDRESS/BITS entries; throws std::invalid_argument for one that is neither.
  explicit ProxyTrust(const std::vector<std::string>& proxies);
  bool empty() const { return networks_.empty(); }
  bool trusted(const std::string& address) const;
  // `peer` is the connection's address; the headers are as received (empty when absent).
  std::string client(const std::string& peer, const std::string& forwarded_for,
                     const std::string& forwarded) const;

 private:
  struct Network {
    std::array<unsigned char, 16> bytes{};
    bool v4 = false;
    unsigned bits = 0;
  };
  std::vector<Network> networks_;
};

}  // namespace turnaki
