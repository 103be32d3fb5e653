/*
 * Wraps libsodium for random data, comparison and password hashing, and OpenSSL for SHA-256 and
 * HMAC, with hex and base64 written out by hand. Binary data travels in std::string and may
 * contain zero bytes, so lengths are passed along with it. The state shared between calls is the
 * gate, which password_hash and password_verify both pass through to bound the memory in use.
 */
#include "crypto.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace turnaki {

void crypto_init() {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure and a
  // second call does no harm.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string random_bytes(std::size_t n) {
  std::string out(n, '\0');
  randombytes_buf(out.data(), n);
  return out;
}

std::string random_hex(std::size_t bytes) { return to_hex(random_bytes(bytes)); }

std::string random_uuid() {
  auto b = random_bytes(16);
  // Sets the version 4 and variant bits of a random UUID: 0xff becomes 0x4f here and 0xbf in byte
  // 8. The other 122 bits stay random.
  b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
  const auto h = to_hex(b);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

// The alphabet must not be empty, as there would be no valid index to draw.
std::string random_from_alphabet(std::string_view alphabet, std::size_t length) {
  std::string out;
  while (out.size() < length)
    out.push_back(alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))]);
  return out;
}

// Returns the 32 raw digest bytes, not hex; pass them to to_hex for text.
std::string sha256(std::string_view data) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
  return std::string(reinterpret_cast<char*>(md), sizeof md);
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), md, &len);
  return std::string(reinterpret_cast<char*>(md), len);
}

std::string to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type matters: a negative char would index before the digits. 0xaf gives "af".
  for (const unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// With url set, '-' and '_' replace '+' and '/', and the padding is left out.
std::string b64_encode(std::string_view in, bool url) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto put = [&](unsigned v) {
    char c = kB64[v];
    if (url && c == '+') c = '-';
    if (url && c == '/') c = '_';
    out.push_back(c);
  };
  for (; i + 2 < in.size(); i += 3) {
    // Packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" gives 19, 22, 5,
    // 46, which is "TWFu".
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    put(v >> 18);
    put((v >> 12) & 63);
    put((v >> 6) & 63);
    put(v & 63);
  }
  // One byte left gives two characters and two bytes give three: "M" becomes "TQ==", or "TQ" for
  // URLs.
  const std::size_t rest = in.size() - i;
  if (rest) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    put(v >> 18);
    put((v >> 12) & 63);
    if (rest == 2) put((v >> 6) & 63);
    if (!url) out.append(rest == 1 ? "==" : "=");
  }
  return out;
}

// Padding is optional in both variants. A character outside the chosen alphabet, including white
// space, gives nullopt, while empty input gives an empty string.
std::optional<std::string> b64_decode(std::string_view in, bool url) {
  while (!in.empty() && in.back() == '=') in.remove_suffix(1);
  std::string out;
  out.reserve(in.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (const char c : in) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == (url ? '-' : '+'))
      v = 62;
    else if (c == (url ? '_' : '/'))
      v = 63;
    else
      return std::nullopt;
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // Two or three final characters leave 4 or 2 spare bits. Six mean a single character was left
  // over, which cannot hold a byte.
  if (bits >= 6) return std::nullopt;
  return out;
}
}  // namespace

std::string base64url_encode(std::string_view bytes) { return b64_encode(bytes, true); }
std::optional<std::string> base64url_decode(std::string_view text) {
  return b64_decode(text, true);
}
std::string base64_encode(std::string_view bytes) { return b64_encode(bytes, false); }
std::optional<std::string> base64_decode(std::string_view text) { return b64_decode(text, false); }

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Only the contents are compared in constant time; a difference in length returns at once.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
// Argon2id with OWASP's minimum of 19 MiB and two passes, at most four at a time.
constexpr unsigned long long kOps = 2;
// With four hashes at a time, the gate keeps this to about 76 MiB.
constexpr std::size_t kMem = 19u * 1024 * 1024;

// A counting semaphore: busy_ stays between 0 and 4 and is touched only under m_.
class HashGate {
 public:
  void enter() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return busy_ < 4; });
    ++busy_;
  }
  void leave() {
    {
      std::lock_guard lock(m_);
      --busy_;
    }
    // One freed slot lets one waiter in, and notifying after the unlock spares it from blocking on
    // the mutex.
    cv_.notify_one();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int busy_ = 0;
};
HashGate gate;

// Frees the slot on every way out, including the throw in password_hash. A copy would free it
// twice.
struct GateHold {
  GateHold() { gate.enter(); }
  ~GateHold() { gate.leave(); }
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;
};
}  // namespace

// The result is text that holds the salt and cost settings, so password_verify needs nothing else,
// and hashing the same password twice gives different text.
std::string password_hash(std::string_view password) {
  GateHold hold;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOps, kMem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

bool password_verify(std::string_view stored, std::string_view password) {
  // An empty or oversized stored hash matches no password and is refused without waiting for a
  // slot.
  if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
  GateHold hold;
  // libsodium needs a terminating zero, which a string_view does not promise.
  const std::string s(stored);
  return crypto_pwhash_str_verify(s.c_str(), password.data(), password.size()) == 0;
}

}  // namespace turnaki
