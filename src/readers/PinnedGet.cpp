/*
 * Performs one HTTPS GET with libcurl and reports how it ended as a GetEnd. The request supplies
 * the URL, a resolve entry, one header, an optional CA file and the timeouts. The sink receives
 * headers and body chunks, opens the socket itself, and can stop the transfer through the progress
 * callback. Each static callback recovers the sink from its user pointer. A refusal from the sink
 * makes libcurl abort, and transportEnd folds that code, like every other, into a few outcome
 * kinds.
 */
#include "readers/PinnedGet.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace Readers {

namespace {

using ReaderModule::GetEnd;
using ReaderModule::PinnedGetSink;

// Returning anything but the full byte count makes libcurl stop the transfer, so a header the sink
// refuses ends the request.
size_t onHeader(char* data, size_t size, size_t count, void* sink)
{
    const size_t length = size * count;
    return static_cast<PinnedGetSink*>(sink)->header(data, length) ? length : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* sink)
{
    const size_t length = size * count;
    return static_cast<PinnedGetSink*>(sink)->body(data, length) ? length : 0;
}

// A nonzero return aborts the transfer, so the sink's interruption check runs each time libcurl
// reports progress; the byte counts go unused.
int onProgress(void* sink, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<PinnedGetSink*>(sink)->interrupted() ? 1 : 0;
}

curl_socket_t onOpenSocket(void* sink, curlsocktype, curl_sockaddr* address)
{
    // libcurl's address lies in storage that holds either family, and it connects to it as the sink leaves
    // it.
    const int socket = static_cast<PinnedGetSink*>(sink)->openSocket(
        address->family, address->socktype, address->protocol, &address->addr, address->addrlen);
    // A negative descriptor from the sink becomes CURL_SOCKET_BAD, which fails this connection
    // attempt.
    return socket < 0 ? CURL_SOCKET_BAD : socket;
}

GetEnd transportEnd(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return GetEnd::done;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return GetEnd::unreadable;
    case CURLE_OPERATION_TIMEDOUT:
        return GetEnd::timedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return GetEnd::offline;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return GetEnd::certificate;
    // Unlisted codes, such as the write error and callback abort that follow a refusal by the
    // sink, count as network.
    default:
        return GetEnd::network;
    }
}

} // namespace

GetEnd pinnedGet(const ReaderModule::PinnedGet& request, PinnedGetSink& sink)
{
    static std::once_flag once;
    // curl_global_init must run before any handle exists and is not safe to call concurrently, so
    // it runs once per process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return GetEnd::network;
    // The resolve entry fixes the address the host connects to; both lists must outlive
    // curl_easy_perform, so their owners last to the end.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> pinned(
        curl_slist_append(nullptr, request.resolve.constData()), &curl_slist_free_all);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, request.header.constData()), &curl_slist_free_all);
    CURL* h = curl.get();

    curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
    // Only https is allowed, redirects are not followed, and netrc credentials and every proxy,
    // including one from the environment, are ignored.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_RESOLVE, pinned.get());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a CA file, libcurl verifies the peer against its default trust store.
    if (!request.caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, request.caFile.constData());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Progress callbacks are off by default; turning them on lets onProgress poll the sink during
    // the transfer.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &sink);
    return transportEnd(curl_easy_perform(h));
}

} // namespace Readers
