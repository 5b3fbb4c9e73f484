/*
 * Wraps an OpenSSL digest context for SHA-256. The constructor creates and initialises it, add
 * feeds bytes, finish writes the 32-byte result and the destructor frees it. A libcrypto failure
 * becomes std::bad_alloc.
 */
#include "core/Sha256.h"

#include <new>
#include <openssl/evp.h>

namespace {

void require(int ok)
{
    // Fails only when libcrypto cannot allocate.
    if (ok != 1)
        throw std::bad_alloc();
}

} // namespace

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context)
        throw std::bad_alloc();
    if (EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_context);
        throw std::bad_alloc();
    }
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::add(const void* data, std::size_t size)
{
    // Empty input skips libcrypto.
    if (size > 0)
        require(EVP_DigestUpdate(m_context, data, size));
}

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    unsigned int length = 0;
    require(EVP_DigestFinal_ex(m_context, digest.data(), &length));
    return digest;
}

Sha256::Digest Sha256::of(QByteArrayView bytes)
{
    Sha256 hash;
    hash.add(bytes);
    return hash.finish();
}
