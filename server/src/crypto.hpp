#pragma once
// Small cryptographic helpers over libsodium and OpenSSL.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turnaki {

// Must run once before any other helper here (initialises libsodium).
void crypto_init();

std::string random_bytes(std::size_t n);
std::string random_hex(std::size_t bytes);
std::string random_uuid();
// Text drawn uniformly from an alphabet (rejection sampling, no modulo bias).
std::string random_from_alphabet(std::string_view alphabet, std::size_t length);

std::string sha256(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view data);
std::string to_hex(std::string_view bytes);
std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);
bool constant_time_equal(std::string_view a, std::string_view b);

// Argon2id password hashing. Hashing is bounded to a few at a time, because each one takes
// tens of megabytes of memory.
std::string password_hash(std::string_view password);
bool password_verify(std::string_view stored, std::string_view password);

}  // namespace turnaki
