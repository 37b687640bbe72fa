#include "vex-wizard-stand-in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>

#include <optional>

namespace vex::test {

// Owned jointly by the object and its route handlers. The mutex guards all the other fields, since
// the server answers on its own thread.
struct WizardStandIn::State
{
    QMutex mutex;
    // Country to its array of banners, sent as it is under "bannerList".
    QJsonObject lists;
    // While set, replaces the whole banner document on both paths.
    std::optional<Reply> bannerReply;
    // Image name, percent-decoded, to the status answered in place of the picture.
    QMap<QString, int> failures;
};

namespace {

// A picture of its own colour for each name, so banners tell apart on screen.
QByteArray picture(const QString &name)
{
    // The mask keeps 24 bits and the padding keeps six digits: ff becomes 0000ff, a valid SVG
    // colour.
    const QByteArray colour = QByteArray::number(qHash(name) & 0xffffff, 16).rightJustified(6, '0');
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"130\"><rect width=\"520\" "
           "height=\"130\" fill=\"#" +
           colour + "\"/><text x=\"24\" y=\"76\" font-size=\"32\" fill=\"#ffffff\">" + name.toHtmlEscaped().toUtf8() +
           "</text></svg>";
}

} // namespace

WizardStandIn::WizardStandIn(StandInServer &server) : m_server(server), m_state(std::make_shared<State>())
{
    // The handlers capture this pointer and not the object, so the state lives on for as long as a
    // route holds it.
    const std::shared_ptr<State> state = m_state;
    const Handler banners = [state](const RecordedRequest &) {
        QMutexLocker lock(&state->mutex);
        if (state->bannerReply)
            return *state->bannerReply;
        const QJsonObject document{
            {QStringLiteral("launcherBanner"), QJsonObject{{QStringLiteral("bannerList"), state->lists}}}};
        return Reply::json(QJsonDocument(document).toJson(QJsonDocument::Compact));
    };
    server.route("GET", bannerPath(), banners);
    server.route("GET", bannerDevPath(), banners);
    server.routePrefix("GET", imagePrefix(), [state](const RecordedRequest &request) {
        // Decoded so that a request for "my%20banner" finds the failure set for "my banner".
        const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path.mid(imagePrefix().size())));
        QMutexLocker lock(&state->mutex);
        if (state->failures.contains(name))
            return Reply::withStatus(state->failures.value(name));
        return Reply::text(picture(name)).header("Content-Type", "image/svg+xml");
    });
}

WizardStandIn::~WizardStandIn() = default;

QByteArray WizardStandIn::bannerPath()
{
    return "/vexil_pc/vexil-sync-api/pc-banner";
}

QByteArray WizardStandIn::bannerDevPath()
{
    return "/vexil_pc/sync-api/pc-banner";
}

QByteArray WizardStandIn::imagePrefix()
{
    return "/wizard-banners/";
}

QString WizardStandIn::imageUrl(const QString &name) const
{
    return m_server.baseUrl() + QString::fromLatin1(imagePrefix()) + name;
}

// Replaces the list of this country and keeps those of the others. It also drops a reply set by
// setBannerReply(), which would otherwise hide the new list. A banner with an empty name keeps its
// place with an empty image address.
void WizardStandIn::offerBanners(const QString &country, const QList<QPair<QString, QString>> &banners)
{
    QJsonArray list;
    for (const auto &[name, link] : banners)
        list.append(QJsonObject{{QStringLiteral("bannerUrl"), name.isEmpty() ? QString() : imageUrl(name)},
                                {QStringLiteral("bannerClickLinkUrl"), link}});
    QMutexLocker lock(&m_state->mutex);
    m_state->lists.insert(country, list);
    m_state->bannerReply.reset();
}

void WizardStandIn::setBannerReply(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->bannerReply = reply;
}

void WizardStandIn::failImage(const QString &name, int status)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->failures.insert(name, status);
}

QList<RecordedRequest> WizardStandIn::bannerRequests() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests())
        if (request.path == bannerPath() || request.path == bannerDevPath())
            found.append(request);
    return found;
}

QList<RecordedRequest> WizardStandIn::imageRequests() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests())
        if (request.path.startsWith(imagePrefix()))
            found.append(request);
    return found;
}

} // namespace vex::test
