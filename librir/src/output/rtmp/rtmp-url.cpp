// Splitting a publishing address into host, port, application and stream name.
#include "output/rtmp/rtmp-url.h"

#include <algorithm>
#include <cctype>

namespace vex::output::rtmp {

// Takes the address apart from left to right: scheme, authority, host and port, then application
// and stream name, and finally joins the checked parts into tc_url. `out` is reset first and
// filled along the way, so after a false return it can hold some of the parts and must not be
// used.
bool parse_rtmp_url(const std::string &url, RtmpUrl *out, QString *error)
{
    *out = RtmpUrl{};
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos) {
        *error = QStringLiteral("The address is not an rtmp:// or rtmps:// URL");
        return false;
    }
    std::string scheme = url.substr(0, scheme_end);
    // The lambda takes unsigned char because std::tolower is undefined for negative values. The
    // lowered scheme also ends up in tc_url.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "rtmp" && scheme != "rtmps") {
        *error = QStringLiteral("The address is not an rtmp:// or rtmps:// URL");
        return false;
    }
    out->tls = scheme == "rtmps";

    const size_t authority_start = scheme_end + 3;
    size_t authority_end = url.find('/', authority_start);
    if (authority_end == std::string::npos)
        authority_end = url.size();
    std::string authority = url.substr(authority_start, authority_end - authority_start);
    // Credentials in the address are not sent anywhere.
    const size_t at = authority.rfind('@');
    // Cutting at the last '@' removes a password that itself contains one: "a:b@c@host" leaves
    // "host".
    if (at != std::string::npos)
        authority.erase(0, at + 1);

    std::string port_text;
    std::string host_as_written;
    // Brackets are handled apart because the colons inside them do not start a port. host drops
    // the brackets, while host_as_written keeps them for tc_url.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            *error = QStringLiteral("The server address has an unclosed '['");
            return false;
        }
        out->host = authority.substr(1, close - 1);
        host_as_written = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                *error = QStringLiteral("The server address is malformed");
                return false;
            }
            port_text = rest.substr(1);
        }
    } else {
        // An IPv6 literal without brackets is cut at its first colon and then refused, either for
        // an empty host or because the remainder still has a colon and fails the digit check.
        const size_t colon = authority.find(':');
        out->host = authority.substr(0, colon);
        host_as_written = out->host;
        if (colon != std::string::npos)
            port_text = authority.substr(colon + 1);
    }
    if (out->host.empty()) {
        *error = QStringLiteral("The address names no server");
        return false;
    }
    out->port = out->tls ? 443 : 1935;
    // An address that ends in a bare colon has an empty port_text and keeps the default port.
    if (!port_text.empty()) {
        // At most five digits reach std::stoi, so it cannot overflow and throw; 99999 gets through
        // here and fails the range check.
        if (port_text.size() > 5 ||
            !std::all_of(port_text.begin(), port_text.end(), [](unsigned char c) { return std::isdigit(c); })) {
            *error = QStringLiteral("The server port is not a number");
            return false;
        }
        const int port = std::stoi(port_text);
        if (port <= 0 || port > 65535) {
            *error = QStringLiteral("The server port is out of range");
            return false;
        }
        out->port = uint16_t(port);
    }

    // The stream name is the last path element; a query after it belongs to it, slashes and all.
    const std::string path = authority_end < url.size() ? url.substr(authority_end + 1) : std::string();
    const size_t query = path.find('?');
    // The search runs backwards from the '?', so slashes in the query do not count. In
    // "live/key?a=b/c" the '?' is at 8 and the slash found is at 4, giving app "live" and stream
    // "key?a=b/c".
    const size_t split = path.rfind('/', query == std::string::npos ? std::string::npos : query);
    if (split == std::string::npos) {
        // With a single path element the stream stays empty, and the address is refused below for
        // its missing key.
        out->app = path;
    } else {
        out->app = path.substr(0, split);
        out->stream = path.substr(split + 1);
    }
    if (out->app.empty()) {
        *error = QStringLiteral("The address names no application");
        return false;
    }
    if (out->stream.empty() || out->stream.front() == '?') {
        *error = QStringLiteral("The address names no stream key");
        return false;
    }
    // The port appears only when the address spelled it out, and the stream key is left out.
    out->tc_url =
        scheme + "://" + host_as_written + (port_text.empty() ? std::string() : ":" + port_text) + "/" + out->app;
    return true;
}

} // namespace vex::output::rtmp
