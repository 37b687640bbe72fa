#pragma once

// The launch wizard's routes on a product stand-in's server (built into
// vex_product_services):
//
// - "/vexil_pc/vexil-sync-api/pc-banner" (production) and
//   "/vexil_pc/sync-api/pc-banner" (development): GET answers the banner
//   document {"launcherBanner": {"bannerList": {<country>: [{"bannerUrl",
//   "bannerClickLinkUrl"}, ...]}}} (no banners until offerBanners).
// - imagePrefix() + <name>: GET answers a small SVG picture of that name, or
//   the status failImage gave it.
//
// A ProductStandIn serves them from the start (services.wizard()):
//
//     vex::test::ProductStandIn services;
//     ASSERT_TRUE(services.start());
//     services.wizard().offerBanners("US", {{"a.svg", "https://example.com/a"}});

#include "vex-stand-in-server.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace vex::test {

class WizardStandIn
{
public:
    explicit WizardStandIn(StandInServer &server);
    ~WizardStandIn();

    static QByteArray bannerPath();    // "/vexil_pc/vexil-sync-api/pc-banner"
    static QByteArray bannerDevPath(); // "/vexil_pc/sync-api/pc-banner"
    static QByteArray imagePrefix();   // "/wizard-banners/"

    // One country's banners of the document: (image name, click link); an empty
    // name leaves the element's "bannerUrl" empty. Call after the server started.
    void offerBanners(const QString &country, const QList<QPair<QString, QString>> &banners);
    // The banner document's answer instead (status and body), until offerBanners.
    void setBannerReply(const Reply &reply);
    void failImage(const QString &name, int status);
    QString imageUrl(const QString &name) const;

    // The requests of the banner document and of the pictures, in order.
    QList<RecordedRequest> bannerRequests() const;
    QList<RecordedRequest> imageRequests() const;

    struct State;

private:
    StandInServer &m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
