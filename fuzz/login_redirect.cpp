// The address a sign-in plug-in's browser lands on, as the platform (or a page
// it was sent to) may write it, read against the redirect address and the
// state of the sign-in. Three lines: the address, the redirect address, the
// state; a fourth line "token" reads the implicit grant's fragment, else the
// code grant's query. Only the redirect address answers, only with its own
// state, and a grant always carries its code or token.
#include "login-flows.h"

#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QUrlQuery>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
    const auto line = [&lines](qsizetype i) { return i < lines.size() ? QString::fromUtf8(lines[i]) : QString(); };
    const QUrl address(line(0));
    const QUrl redirect(line(1));
    const QString state = line(2);
    const RedirectCarries carries =
        line(3) == QLatin1String("token") ? RedirectCarries::FragmentToken : RedirectCarries::Code;

    const RedirectOutcome outcome = vex_login_read_redirect(address, redirect, state, carries);
    const bool isRedirect = vex_login_is_redirect(address, redirect);
    if ((outcome.kind == RedirectOutcome::NotTheRedirect) == isRedirect)
        std::abort();
    if (outcome.kind != RedirectOutcome::Granted) {
        if (!outcome.values.isEmpty())
            std::abort();
        return 0;
    }
    const QUrlQuery items(carries == RedirectCarries::FragmentToken ? address.fragment(QUrl::FullyEncoded)
                                                                    : address.query(QUrl::FullyEncoded));
    if (state.isEmpty() || items.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        std::abort();
    const QString &key =
        carries == RedirectCarries::FragmentToken ? channel_data::g_channelToken : channel_data::g_channelCode;
    if (outcome.values.value(key).toString().isEmpty())
        std::abort();
    return 0;
}
