/*
 * Hashes through OpenSSL's EVP calls, either at once or with a context that the constructor
 * starts, Add feeds and Hex finishes. Both ways share HexOf for the text, and a failing call
 * throws std::runtime_error.
 */
#include "core/platform/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void Unavailable() {
    throw std::runtime_error("SHA-256 is not available");
}

std::string HexOf(const unsigned char* digest, unsigned int length) {
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Room for two digits and the zero that snprintf adds; a byte of 10 gives "0a", so the
        // leading zero is kept.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

} // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        Unavailable();
    return HexOf(digest, length);
}

TSha256::TSha256() : m_context(EVP_MD_CTX_new()) {
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
        // The destructor does not run for a constructor that throws, so the context is freed here;
        // freeing null does nothing.
        EVP_MD_CTX_free(m_context);
        Unavailable();
    }
}

TSha256::~TSha256() {
    EVP_MD_CTX_free(m_context);
}

void TSha256::Add(std::string_view bytes) {
    if (EVP_DigestUpdate(m_context, bytes.data(), bytes.size()) != 1)
        Unavailable();
}

std::string TSha256::Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context, digest, &length) != 1)
        Unavailable();
    return HexOf(digest, length);
}
