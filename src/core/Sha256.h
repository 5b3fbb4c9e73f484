#pragma once

#include <QByteArrayView>
#include <array>
#include <cstddef>

struct evp_md_ctx_st;

// Streamed SHA-256 through OpenSSL's libcrypto, which uses the processor's SHA instructions where
// they exist.
class Sha256 {
public:
    using Digest = std::array<unsigned char, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const void* data, std::size_t size);
    void add(QByteArrayView bytes) { add(bytes.data(), std::size_t(bytes.size())); }
    // The digest of everything added; the object is spent afterwards.
    Digest finish();

    static Digest of(QByteArrayView bytes);

private:
    evp_md_ctx_st* m_context;
};
