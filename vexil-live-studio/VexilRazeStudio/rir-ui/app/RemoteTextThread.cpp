/*
 * Runs one HTTP transfer per call through a libcurl easy handle that lives only for that transfer.
 * RemoteTextThread::run works on its own thread and answers with the Result signal, while
 * GetRemoteFile goes through fetch and fills the caller's strings. Both build their headers with
 * buildHeaders and collect the body with string_write; header_write comes in only when the caller
 * wants the signature.
 */
#include "RemoteTextThread.h"

#include "RIRApp.h"
#include "qt-wrappers.h"

#include <rir/base.h>

#include <QCoreApplication>

#include <curl/curl.h>

#include <memory>

namespace {

// libcurl reads a time-out of 0 as no limit, so 0 and negative values become the 30 s default and
// a positive value passes through.
int effectiveTimeout(int timeoutSec)
{
    return timeoutSec > 0 ? timeoutSec : kRemoteTextDefaultTimeoutSec;
}

// Owns the easy handle and its header list. libcurl keeps only a pointer to the list, so the list
// has to live until the transfer is over; freeing both here covers each early return.
struct CurlHandle
{
    CURL *curl = curl_easy_init();
    curl_slist *headers = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(headers);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

// curl_slist_append copies the text it is given, so the local strings may go out of scope before
// the transfer. A null contentType adds no Content-Type line.
void buildHeaders(CurlHandle &handle, const char *contentType, const std::vector<std::string> &extra)
{
    const std::string agent = "User-Agent: rir-basic " + RIRApp::GetVersionString(true);
    handle.headers = curl_slist_append(handle.headers, agent.c_str());
    if (contentType) {
        const std::string type = std::string("Content-Type: ") + contentType;
        handle.headers = curl_slist_append(handle.headers, type.c_str());
    }
    for (const std::string &line : extra)
        handle.headers = curl_slist_append(handle.headers, line.c_str());
}

size_t writeToString(char *ptr, size_t size, size_t nmemb, void *data)
{
    return string_write(ptr, size, nmemb, *static_cast<std::string *>(data));
}

size_t writeToList(char *ptr, size_t size, size_t nmemb, void *data)
{
    return header_write(ptr, size, nmemb, *static_cast<std::vector<std::string> *>(data));
}

// False without an application object, in which case GetRemoteFile transfers directly on the
// calling thread.
bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Appends, because libcurl delivers a body in several pieces. The return value must equal the
// bytes offered: libcurl aborts the transfer on another count.
size_t string_write(char *ptr, size_t size, size_t nmemb, std::string &str)
{
    const size_t total = size * nmemb;
    if (total)
        str.append(ptr, total);
    return total;
}

// Stores one header line without its line end: "A: 1\r\n" becomes "A: 1". The "\n" has to go
// first, as the "\r" is the last character only then. The blank line that closes the headers is
// stored as an empty string.
size_t header_write(char *ptr, size_t size, size_t nmemb, std::vector<std::string> &list)
{
    const size_t total = size * nmemb;
    std::string line(ptr, total);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    list.push_back(std::move(line));
    return total;
}

void RemoteTextThread::run()
{
    CurlHandle handle;
    if (!handle.curl)
        return;
    buildHeaders(handle, contentType.empty() ? nullptr : contentType.c_str(), extraHeaders);

    // Zeroed so that a non-empty first byte later shows that libcurl wrote a message; otherwise
    // the text comes from the result code.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string body;
    curl_easy_setopt(handle.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle.curl, CURLOPT_HTTPHEADER, handle.headers);
    curl_easy_setopt(handle.curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Makes a status of 400 or above a failed transfer, so an error page is not reported as text.
    curl_easy_setopt(handle.curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for time-outs, which must not happen in a program with
    // several threads.
    curl_easy_setopt(handle.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.curl, CURLOPT_WRITEFUNCTION, writeToString);
    curl_easy_setopt(handle.curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle.curl, CURLOPT_TIMEOUT, long(effectiveTimeout(timeoutSec)));
    // Setting the body turns the request into a POST; with no data it stays a GET. libcurl does
    // not copy the body, so postData must stay unchanged until the transfer ends.
    if (!postData.empty())
        curl_easy_setopt(handle.curl, CURLOPT_POSTFIELDS, postData.c_str());

    const CURLcode code = curl_easy_perform(handle.curl);
    if (code != CURLE_OK) {
        const char *why = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        blog(LOG_WARNING, "RemoteTextThread: HTTP request failed. %s", why);
        emit Result(QString(), QString::fromUtf8(errorBuffer));
        return;
    }
    emit Result(QString::fromUtf8(body.data(), qsizetype(body.size())), QString());
}

namespace {

// Does the blocking transfer for GetRemoteFile. The body is appended to str, so what the caller
// left in it stays in front, and str may hold part of a body even when the result is false.
bool fetch(const char *url, std::string &str, std::string &error, long *responseCode, const char *contentType,
           const std::string &method, const char *postData, const std::vector<std::string> &extraHeaders,
           std::string *signature, int timeoutSec, bool failOnError, int postDataSize)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle handle;
    if (!handle.curl)
        return false;
    buildHeaders(handle, contentType, extraHeaders);

    std::vector<std::string> headerLines;
    curl_easy_setopt(handle.curl, CURLOPT_URL, url);
    curl_easy_setopt(handle.curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle.curl, CURLOPT_HTTPHEADER, handle.headers);
    curl_easy_setopt(handle.curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle.curl, CURLOPT_NOSIGNAL, 1L);
    if (failOnError)
        curl_easy_setopt(handle.curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle.curl, CURLOPT_WRITEFUNCTION, writeToString);
    curl_easy_setopt(handle.curl, CURLOPT_WRITEDATA, &str);
    if (signature) {
        curl_easy_setopt(handle.curl, CURLOPT_HEADERFUNCTION, writeToList);
        curl_easy_setopt(handle.curl, CURLOPT_HEADERDATA, &headerLines);
    }
    curl_easy_setopt(handle.curl, CURLOPT_TIMEOUT, long(effectiveTimeout(timeoutSec)));

    // CUSTOMREQUEST replaces only the method word of the request. A POST without data gets "{}" as
    // its body.
    if (!method.empty() && method != "GET") {
        curl_easy_setopt(handle.curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST") {
            curl_easy_setopt(handle.curl, CURLOPT_POST, 1L);
            if (!postData)
                curl_easy_setopt(handle.curl, CURLOPT_POSTFIELDS, "{}");
        }
    }
    // Data also makes a POST of a request whose method is empty or "GET". Without a positive size
    // libcurl measures the data up to its first null byte, so binary data needs postDataSize.
    if (postData) {
        if (postDataSize > 0)
            curl_easy_setopt(handle.curl, CURLOPT_POSTFIELDSIZE, long(postDataSize));
        curl_easy_setopt(handle.curl, CURLOPT_POSTFIELDS, postData);
    }

    const CURLcode code = curl_easy_perform(handle.curl);
    // Read before the result is checked, so a caller sees a status such as 404 even when the
    // function returns false.
    if (responseCode)
        curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, responseCode);
    if (code != CURLE_OK) {
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return false;
    }
    if (signature) {
        for (const std::string &line : headerLines) {
            // Both spellings occur because HTTP/2 sends header names in lower case. The prefix is
            // 13 characters long, so "X-Signature: abc" yields "abc"; the first match wins, and
            // without one the caller's string stays as it was.
            if (line.compare(0, 13, "X-Signature: ") == 0 || line.compare(0, 13, "x-signature: ") == 0) {
                *signature = line.substr(13);
                break;
            }
        }
    }
    return true;
}

} // namespace

bool GetRemoteFile(const char *url, std::string &str, std::string &error, long *responseCode, const char *contentType,
                   std::string request_type, const char *postData, std::vector<std::string> extraHeaders,
                   std::string *signature, int timeoutSec, bool fail_on_error, int postDataSize)
{
    bool ok = false;
    // Capturing by reference relies on both branches below finishing the transfer before this
    // function returns.
    const auto transfer = [&] {
        ok = fetch(url, str, error, responseCode, contentType, request_type, postData, extraHeaders, signature,
                   timeoutSec, fail_on_error, postDataSize);
    };
    // The caller still waits for the transfer, but on the main thread the transfer runs on a
    // worker while events run: a blocked main thread froze the window for the whole transfer
    // (without a time-out, for as long as the server held the connection).
    if (onMainThread())
        ExecuteFuncSafeBlock(transfer);
    else
        transfer();
    return ok;
}
