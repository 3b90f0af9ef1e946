/*
 * Thin wrappers over OpenSSL for SHA-256 and cryptographic random bytes, plus hex and base64url
 * encoders. Any OpenSSL failure throws std::runtime_error.
 */
#include "server/api/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace mg::api {

std::string sha256_hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // SHA-256 yields 32 bytes, so the result is 64 lowercase hex characters.
    if (EVP_Digest(bytes.data(), bytes.size(), md, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(std::string_view(reinterpret_cast<const char*>(md), size));
}

std::string random_bytes(size_t n) {
    std::string out(n, '\0');
    // When n is 0, an empty string is returned without calling RAND_bytes.
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(n)) != 1)
        throw std::runtime_error("the cryptographic random source gave nothing");
    return out;
}

uint64_t random_u64() {
    const std::string b = random_bytes(8);
    uint64_t v = 0;
    // The bytes are read big-endian: the first random byte becomes the top eight bits.
    for (unsigned char c : b) v = (v << 8) | c;
    return v;
}

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // High nibble first, so byte 0xAB gives "ab".
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string base64url(std::string_view bytes) {
    // EVP's encoder writes the standard alphabet with padding; the URL-safe form swaps two
    // characters and drops the padding.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    // Cutting to the returned length drops the NUL.
    out.resize(size_t(n));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return out;
}

}  // namespace mg::api
