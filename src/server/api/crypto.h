// What the API needs of cryptography, from OpenSSL's libcrypto: SHA-256 (players' secrets,
// the daily commitments, boards' ids, days' content) and the system's cryptographic random
// source (daily seeds, days' ids).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mg::api {

// The 64 lower-case hex digits of the SHA-256 of `bytes`.
std::string sha256_hex(std::string_view bytes);

// `n` bytes from the cryptographic random source. Throws std::runtime_error when it has none
// to give (OpenSSL could not seed itself), which a server must not paper over.
std::string random_bytes(size_t n);
// A random 64-bit number from the same source.
uint64_t random_u64();

// `bytes` as lower-case hex, and as base64url without padding (RFC 4648 section 5).
std::string hex(std::string_view bytes);
std::string base64url(std::string_view bytes);

}  // namespace mg::api
