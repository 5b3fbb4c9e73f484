#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <variant>

// The error of every catalog reader: the answer was no acceptable price list (`response`), or the body
// arrived but is not the expected list (`format`).
class MarketCatalogError : public std::exception {
public:
    enum class Kind { response, format };

    explicit MarketCatalogError(Kind kind) : m_kind(kind) {}
    static MarketCatalogError response() { return MarketCatalogError(Kind::response); }
    static MarketCatalogError format() { return MarketCatalogError(Kind::format); }

    Kind kind() const { return m_kind; }
    QString description() const;
    const char* what() const noexcept override;

    friend bool operator==(const MarketCatalogError& a, const MarketCatalogError& b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

// A read that ended before any catalog rule was applied: the connection failed, or the body is not the
// JSON shape the reader expects. The sentences are ours: the network layer's own texts are English.
class CatalogReadError : public std::exception {
public:
    enum class Kind { timedOut, offline, certificate, network, decoding, other };

    explicit CatalogReadError(Kind kind) : m_kind(kind), m_utf8(description().toUtf8()) {}
    // A failure whose finished sentence comes from elsewhere (the on-device model's, for one).
    static CatalogReadError other(const QString& sentence);

    Kind kind() const { return m_kind; }
    QString description() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const CatalogReadError& a, const CatalogReadError& b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
    QString m_sentence;
    QByteArray m_utf8;
};

// Why a catalog read gave no quotes. A cancelled read is no failure: it reports nothing at all.
using CatalogFailure = std::variant<MarketCatalogError, CatalogReadError>;
QString failureDescription(const CatalogFailure& failure);
