/*
 * Works out which address a request should be attributed to when it may have come through known
 * proxies. The constructor turns each configured address or network into bytes plus a prefix
 * length, and throws on a malformed entry. For each request, client() checks the direct peer
 * against that list first, and reads the forwarding headers only if the peer matches. The header
 * text is split into hops, stripped to bare addresses, then walked from the peer's side outwards.
 */
#include "client_address.hpp"

#include <boost/asio/ip/address.hpp>
#include <optional>
#include <stdexcept>

namespace turnaki {
namespace {

struct Parsed {
  // An IPv4 address fills only the first four bytes; the rest stay zero.
  std::array<unsigned char, 16> bytes{};
  bool v4 = false;
};

std::optional<Parsed> parse_address(const std::string& text) {
  boost::system::error_code ec;
  auto a = boost::asio::ip::make_address(text, ec);
  if (ec) return std::nullopt;
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    a = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, a.to_v6());
  Parsed p;
  p.v4 = a.is_v4();
  if (p.v4) {
    const auto b = a.to_v4().to_bytes();
    std::copy(b.begin(), b.end(), p.bytes.begin());
  } else {
    p.bytes = a.to_v6().to_bytes();
  }
  return p;
}

std::string trim_spaces(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// One hop as a proxy wrote it: "1.2.3.4", "1.2.3.4:80", "[::1]:80", "\"[::1]\"" → the address.
std::string bare(std::string hop) {
  hop = trim_spaces(hop);
  if (hop.size() >= 2 && hop.front() == '"' && hop.back() == '"')
    hop = hop.substr(1, hop.size() - 2);
  if (!hop.empty() && hop.front() == '[') {
    const auto close = hop.find(']');
    return close == std::string::npos ? std::string() : hop.substr(1, close - 1);
  }
  // Exactly one colon means address and port. An unbracketed IPv6 address has at least two, so it
  // is kept whole.
  if (std::count(hop.begin(), hop.end(), ':') == 1) hop = hop.substr(0, hop.find(':'));
  return hop;
}

// Empty pieces are kept: "a,,b" yields three, and the empty hop later fails to parse in client().
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// The hops a request passed, nearest the client first.
std::vector<std::string> hops(const std::string& forwarded_for, const std::string& forwarded) {
  std::vector<std::string> out;
  // A non-empty forwarded_for wins outright; forwarded is then ignored.
  if (!forwarded_for.empty()) {
    for (const auto& h : split(forwarded_for, ',')) out.push_back(bare(h));
    return out;
  }
  for (const auto& element : split(forwarded, ','))
    for (const auto& pair : split(element, ';')) {
      const std::string p = trim_spaces(pair);
      if (p.size() > 4 && (p.compare(0, 4, "for=") == 0 || p.compare(0, 4, "For=") == 0 ||
                           p.compare(0, 4, "FOR=") == 0))
        out.push_back(bare(p.substr(4)));
    }
  return out;
}

}  // namespace

ProxyTrust::ProxyTrust(const std::vector<std::string>& proxies) {
  for (const auto& entry : proxies) {
    const auto slash = entry.find('/');
    const auto a = parse_address(entry.substr(0, slash));
    if (!a) throw std::invalid_argument("not an address: " + entry);
    Network n;
    n.bytes = a->bytes;
    n.v4 = a->v4;
    const unsigned max = n.v4 ? 32 : 128;
    n.bits = max;
    if (slash != std::string::npos) {
      const std::string bits = entry.substr(slash + 1);
      // The length and digit checks must precede std::stoul, which could otherwise throw its own
      // exceptions.
      if (bits.empty() || bits.size() > 3 ||
          bits.find_first_not_of("0123456789") != std::string::npos || std::stoul(bits) > max)
        throw std::invalid_argument("not a network: " + entry);
      n.bits = static_cast<unsigned>(std::stoul(bits));
    }
    networks_.push_back(n);
  }
}

bool ProxyTrust::trusted(const std::string& address) const {
  const auto a = parse_address(address);
  if (!a) return false;
  for (const auto& n : networks_) {
    if (n.v4 != a->v4) continue;
    unsigned left = n.bits;
    bool same = true;
    // Compares whole bytes, then the remainder: /20 takes 8, 8 and 4 bits, the last with mask
    // 0xf0. With /0 the loop never runs, so every address of that family matches.
    for (std::size_t i = 0; left > 0 && same; ++i) {
      const unsigned take = std::min(left, 8u);
      const auto mask = static_cast<unsigned char>(0xff << (8 - take));
      same = (n.bytes[i] & mask) == (a->bytes[i] & mask);
      left -= take;
    }
    if (same) return true;
  }
  return false;
}

std::string ProxyTrust::client(const std::string& peer, const std::string& forwarded_for,
                               const std::string& forwarded) const {
  if (networks_.empty() || !trusted(peer)) return peer;
  const auto chain = hops(forwarded_for, forwarded);
  // From the nearest hop outwards, the first address that is not one of our proxies.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!parse_address(*it)) return peer;  // garbled or "unknown": keep the proxy's own bucket
    if (!trusted(*it)) return *it;
  }
  // Reached when there are no hops, or when all are listed proxies; the latter gives the outermost
  // one.
  return chain.empty() ? peer : chain.front();
}

}  // namespace turnaki
