#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/socket.h>

// The seam between the program and its reader module, a shared object opened on first use: the text of a
// PDF price list and one pinned HTTPS GET. poppler, libcurl and all they pull in load with the module, so
// the program starts without them.
namespace ReaderModule {

// Raised whenever this seam changes: a module of another version is refused.
inline constexpr int interfaceVersion = 1;
inline constexpr char fileName[] = "kestrivane-readers.so";
inline constexpr char entrySymbol[] = "kestrivane_reader_module";

// One GET that connects only where the sink lets it.
struct PinnedGet {
    QByteArray url;
    // "host:443:address,…": the only addresses the host name may take.
    QByteArray resolve;
    QByteArray header;
    // Extra trusted certificates; empty for the system's alone.
    QByteArray caFile;
    long timeoutMs = 0;
    long connectTimeoutMs = 0;
};

// What the transfer reports as it goes; each answer steers it.
class PinnedGetSink {
public:
    // One line of the head; false stops the transfer.
    virtual bool header(const char* data, size_t length) = 0;
    // A piece of the body; false stops the transfer.
    virtual bool body(const char* data, size_t length) = 0;
    // Asked about once a second while nothing arrives; true stops the transfer.
    virtual bool interrupted() = 0;
    // The socket to connect to `address`, which may be pointed elsewhere: its storage holds an address of
    // either family. -1 refuses the address.
    virtual int openSocket(int& family, int socktype, int protocol, sockaddr* address, unsigned& length) = 0;

protected:
    ~PinnedGetSink() = default;
};

// How a transfer ended: done, the answer was no HTTP the transfer could read, or the transport failed.
enum class GetEnd { done, unreadable, timedOut, offline, certificate, network };

struct Entry {
    int version;
    // The text of every page in physical layout, pages joined by a line break; false when the document
    // cannot be read or is locked.
    bool (*pdfText)(const QByteArray& body, QString& text);
    GetEnd (*pinnedGet)(const PinnedGet& request, PinnedGetSink& sink);
};

using EntryFunction = const Entry* (*)();

} // namespace ReaderModule
