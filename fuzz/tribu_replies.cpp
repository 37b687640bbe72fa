// Tribu's sign-in replies as the service (or anyone between) may send them:
// the tokens at any depth, the lifetime a record keeps (never more than the
// reply's, and never wrapped round), and the communities of the list.
#include "tribu-replies.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const VEXTribuTokens tokens = vex_tribu_tokens(body);
    const int kept = vex_tribu_kept_lifetime(tokens.lifetime);
    if (kept != std::max<qint64>(qint64(tokens.lifetime) - 1800, INT_MIN))
        std::abort();
    vex_tribu_communities(body);
    return 0;
}
