#pragma once

// The laboratory's services on a product stand-in (target vex_laboratory_stand_in):
// the lab catalogue of the gateway ("/vexil_pc/vexil-sync-api/pc-lab"), each lab's
// package (a ZIP archive made here, entries named as given, "../x" included) and its
// detail page on the resource host.
//
//     vex::test::LaboratoryStandIn lab(services);
//     vex::test::LabOffer chat{"1096", "Remote Message"};
//     chat.files = {{"remoteChat/index.html", "<html></html>"}};
//     lab.offer({chat});
//
// The detail page shows every "vexilLab" message it gets as its document title
// (the message's "data"."action"), and sends {"page","action","info"} when its
// button is clicked.

#include "vex-product-stand-in.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vex::test {

struct LabOffer
{
    LabOffer(const QString &labId, const QString &labTitle) : id(labId), title(labTitle) {}

    QString id;
    QString title;
    QString type = QStringLiteral("ZIPType");
    QString version = QStringLiteral("1.0.0");
    QString vexilVersion = QStringLiteral("1.0.0");
    bool needInstall = true;
    bool openRestart = false;
    bool closeRestart = false;
    // The last segment of the package address; the package's top-level folder is its base name.
    QString packageName = QStringLiteral("lab.zip");
    // The archive's entries in order, named as they stand in the archive.
    QList<QPair<QString, QByteArray>> files;
    QString dllName;
    // The binary's checksum the catalogue gives; empty: the real one of the entry named dllName.
    QString dllSha256;
    enum class Checksum { Right, Wrong, Missing };
    Checksum checksum = Checksum::Right;
    int packageStatus = 200;
};

class LaboratoryStandIn
{
public:
    explicit LaboratoryStandIn(ProductStandIn &services);

    // Serves the catalogue (answered with catalogueStatus), the packages and the detail pages.
    void offer(const QList<LabOffer> &labs, int catalogueStatus = 200);
    QByteArray catalogue() const { return m_catalogue; }
    // Requests the server received for a path.
    int requestsFor(const QByteArray &path) const;

    static QByteArray cataloguePath();
    static QByteArray packagePath(const LabOffer &lab);
    static QByteArray detailPagePath(const LabOffer &lab);
    // A ZIP archive (stored entries) with the entries as named.
    static QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries);
    static QByteArray detailPage(const QString &title);

    // Remote Message as the studio ships it: its package (the pages of
    // fixtures/laboratory/remoteChat) and detail page at the resource host's paths the
    // bundled catalogue names, and a catalogue (answered with catalogueStatus) that lists
    // it as the bundled one does, with the package's digest.
    void offerRemoteMessage(int catalogueStatus = 200);
    static QByteArray remoteMessagePackage();
    // Remote Message's detail page in the studio's look: its Open button works while the feature is on.
    static QByteArray remoteMessageDetailPage();
    static QByteArray remoteMessagePackagePath() { return QByteArrayLiteral("/202206161538/remoteChat.zip"); }
    static QByteArray remoteMessageDetailPagePath()
    {
        return QByteArrayLiteral("/202406171717/RemoteChatIntroductionPage.html");
    }

private:
    ProductStandIn &m_services;
    QByteArray m_catalogue;
};

} // namespace vex::test
