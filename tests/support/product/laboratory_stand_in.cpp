/*
 * Serves a made-up feature catalogue to tests through the HTTP server of the ProductStandIn it is
 * given. offer() and offerRemoteMessage() build ZIP packages in memory, register a download and a
 * detail page for them, and then register a catalogue whose links lead to those same paths. Both
 * write the catalogue to one path and to m_catalogue, so the later call decides what is stored.
 * The links are built from the server's base URL at the moment of the call. requestsFor() then
 * tells from the recorded requests how often a path was fetched.
 */
#include "vex-laboratory-stand-in.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace vex::test {

namespace {

// Bitwise CRC-32 with the reflected polynomial, the variant that ZIP headers carry. Empty data
// gives ~0xFFFFFFFF = 0, and the nine bytes "123456789" give 0xCBF43926.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // Zero minus the low bit is a mask of all ones or all zeros, so the polynomial is mixed in
        // only when the bit being shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// ZIP fields are little-endian on every host, so 0x0800 must come out as the bytes 00 08 whatever
// the machine's own byte order is.
void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace

LaboratoryStandIn::LaboratoryStandIn(ProductStandIn &services) : m_services(services) {}

QByteArray LaboratoryStandIn::cataloguePath()
{
    return QByteArrayLiteral("/vexil_pc/vexil-sync-api/pc-lab");
}

// Both values go in with one arg() call, so a percent sign and digit inside the id cannot be taken
// for the second placeholder.
QByteArray LaboratoryStandIn::packagePath(const LabOffer &lab)
{
    return QStringLiteral("/lab/%1/%2").arg(lab.id, lab.packageName).toUtf8();
}

// The placeholder occurs twice and a single arg() fills both: id 7 gives
// /lab/7/page/Introduction7.html.
QByteArray LaboratoryStandIn::detailPagePath(const LabOffer &lab)
{
    return QStringLiteral("/lab/%1/page/Introduction%1.html").arg(lab.id).toUtf8();
}

// Builds an uncompressed archive in one pass. Each entry is written as a local header, name and
// data, while its central directory record collects in a second buffer that is appended at the
// end. Sizes and offsets are 32-bit and name lengths and entry counts 16-bit, so the input must
// stay within those limits. No entries gives a valid empty archive of 22 bytes.
QByteArray LaboratoryStandIn::makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray archive;
    QByteArray directory;
    for (const auto &[name, data] : entries) {
        const QByteArray fileName = name.toUtf8();
        const quint32 crc = crc32(data);
        // Has to be read before the local header is written, because the central directory points
        // at the start of that header. The first entry gets offset 0.
        const quint32 offset = quint32(archive.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0x0800); // UTF-8 names
        put16(archive, 0);      // stored
        put16(archive, 0);
        // The DOS date 1980-01-01, from month 1 << 5 plus day 1, with the time field before it at
        // zero. Being fixed, it lets equal input give equal bytes and therefore equal checksums.
        put16(archive, 0x21);
        put32(archive, crc);
        // Compressed size and real size are the same number because the entry is stored without
        // compression.
        put32(archive, quint32(data.size()));
        put32(archive, quint32(data.size()));
        put16(archive, quint16(fileName.size()));
        put16(archive, 0);
        archive += fileName;
        archive += data;

        put32(directory, 0x02014b50);
        put16(directory, 0x031e); // made on Unix
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, quint32(data.size()));
        put32(directory, quint32(data.size()));
        put16(directory, quint16(fileName.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        // The upper 16 bits of the external attributes hold the Unix mode, here a regular file
        // with rw-r--r--. It is read that way because the record says it was made on Unix.
        put32(directory, quint32(0100644) << 16);
        put32(directory, offset);
        directory += fileName;
    }
    // Taken before the directory is appended, since the end record must give the position where
    // the directory starts.
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint16(entries.size()));
    put16(archive, quint16(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

QByteArray LaboratoryStandIn::detailPage(const QString &title)
{
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>waiting</title></head>
<body style="color:#fff">
<h2>%1</h2>
<p>A trial feature of the studio.</p>
<button id="open" onclick="window.vexilBrowser.send({page: 'remoteChat', action: 'clickButton', info: 'openRemoteChat'})">Open</button>
<script>
window.addEventListener('vexilLab', function (e) {
    var d = e.detail;
    document.title = (d && d.data && d.data.action) ? d.data.action : JSON.stringify(d);
});
</script>
</body></html>
)html")
        .arg(title.toHtmlEscaped())
        .toUtf8();
}

// An empty list still registers a catalogue, an empty array. Two labs with the same id and
// packageName would share one download path.
void LaboratoryStandIn::offer(const QList<LabOffer> &labs, int catalogueStatus)
{
    StandInServer &server = m_services.server();
    const QString base = server.baseUrl();
    QJsonArray catalogue;
    for (const LabOffer &lab : labs) {
        const QByteArray package = makeZip(lab.files);
        QJsonObject settings{{QStringLiteral("downloadUrl"), base + QString::fromUtf8(packagePath(lab))},
                             {QStringLiteral("timeoutMs"), 24000}};
        // Wrong gives a well-formed digest of different bytes, so a client fails on the comparison
        // and not on the format. Any other value leaves the sha256 key out altogether.
        if (lab.checksum == LabOffer::Checksum::Right)
            settings.insert(QStringLiteral("sha256"), sha256(package));
        else if (lab.checksum == LabOffer::Checksum::Wrong)
            settings.insert(QStringLiteral("sha256"), sha256(package + "changed"));
        if (!lab.dllName.isEmpty()) {
            settings.insert(QStringLiteral("dllName"), lab.dllName);
            // A digest given by the lab wins. Otherwise it is computed from the packaged file
            // whose name ends in a slash plus dllName: for a.dll, "x/a.dll" matches but a bare
            // "a.dll" does not. With several matches the last one counts, and with none the value
            // stays empty.
            QString binary = lab.dllSha256;
            if (binary.isEmpty())
                for (const auto &[name, data] : lab.files)
                    if (name.endsWith(QLatin1Char('/') + lab.dllName))
                        binary = sha256(data);
            settings.insert(QStringLiteral("dllSha256"), binary);
        }
        // An id that parses as an int is published as a JSON number, so "1096" becomes 1096, while
        // text or a number too large for int stays a string.
        bool numeric = false;
        const int number = lab.id.toInt(&numeric);
        catalogue.append(QJsonObject{
            {QStringLiteral("id"), numeric ? QJsonValue(number) : QJsonValue(lab.id)},
            {QStringLiteral("type"), lab.type},
            {QStringLiteral("title"), QJsonObject{{QStringLiteral("en"), lab.title}}},
            {QStringLiteral("version"), lab.version},
            {QStringLiteral("vexilMacVersion"), lab.vexilVersion},
            {QStringLiteral("needInstall"), lab.needInstall},
            {QStringLiteral("openRestart"), lab.openRestart},
            {QStringLiteral("closeRestart"), lab.closeRestart},
            {QStringLiteral("detailPage"), base + QString::fromUtf8(detailPagePath(lab))},
            {QStringLiteral("settings"), settings},
        });
        // A failing package is still listed in the catalogue with its link and checksum, so the
        // client meets the error only when it downloads.
        if (lab.packageStatus == 200)
            server.route("GET", packagePath(lab),
                         Reply::withStatus(200, package).header("Content-Type", "application/zip"));
        else
            server.route("GET", packagePath(lab), Reply::withStatus(lab.packageStatus, "missing"));
        server.route("GET", detailPagePath(lab),
                     Reply::withStatus(200, detailPage(lab.title)).header("Content-Type", "text/html; charset=utf-8"));
    }
    // Kept even when the route below answers with an error status, so m_catalogue holds what would
    // have been served.
    m_catalogue = QJsonDocument(catalogue).toJson(QJsonDocument::Compact);
    if (catalogueStatus == 200)
        server.route("GET", cataloguePath(), Reply::json(m_catalogue));
    else
        server.route("GET", cataloguePath(), Reply::withStatus(catalogueStatus, "unavailable"));
}

// Falls back to the generated page when the fixture cannot be opened, so there is a page to serve
// either way.
QByteArray LaboratoryStandIn::remoteMessageDetailPage()
{
    QFile page(QStringLiteral(VEX_LABORATORY_FIXTURES "/RemoteChatIntroductionPage.html"));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : detailPage(QStringLiteral("Remote Message"));
}

QByteArray LaboratoryStandIn::remoteMessagePackage()
{
    QList<QPair<QString, QByteArray>> entries;
    for (const char *name : {"guidePage.html", "index.html"}) {
        QFile page(QStringLiteral(VEX_LABORATORY_FIXTURES "/remoteChat/") + QLatin1String(name));
        // One unreadable page drops the whole package and gives an empty array, not an archive
        // with an entry left out.
        if (!page.open(QIODevice::ReadOnly))
            return {};
        entries.append({QStringLiteral("remoteChat/") + QLatin1String(name), page.readAll()});
    }
    return makeZip(entries);
}

// Offers a single fixed lab with titles in several languages. The package is built once, so the
// served bytes and the published checksum come from the same array.
void LaboratoryStandIn::offerRemoteMessage(int catalogueStatus)
{
    StandInServer &server = m_services.server();
    const QString base = server.baseUrl();
    const QByteArray package = remoteMessagePackage();
    server.route("GET", remoteMessagePackagePath(),
                 Reply::withStatus(200, package).header("Content-Type", "application/zip"));
    server.route("GET", remoteMessageDetailPagePath(),
                 Reply::withStatus(200, remoteMessageDetailPage()).header("Content-Type", "text/html; charset=utf-8"));
    const QJsonObject titles{{QStringLiteral("en"), QStringLiteral("Remote Message")},
                             {QStringLiteral("es"), QStringLiteral("Mensaje Remoto")},
                             {QStringLiteral("id"), QStringLiteral("Pesan Jarak Jauh")},
                             {QStringLiteral("ja"), QStringLiteral("リモートメッセージ")},
                             {QStringLiteral("ko"), QStringLiteral("원격 메시지")},
                             {QStringLiteral("pt"), QStringLiteral("Mensagem Remota")},
                             {QStringLiteral("vi"), QStringLiteral("tin nhắn từ xa")}};
    const QJsonArray catalogue{QJsonObject{
        {QStringLiteral("id"), 1096},
        {QStringLiteral("type"), QStringLiteral("ZIPType")},
        {QStringLiteral("title"), titles},
        {QStringLiteral("version"), QStringLiteral("1.0.0")},
        {QStringLiteral("vexilMacVersion"), QStringLiteral("1.0.0")},
        {QStringLiteral("vexilVersion"), QStringLiteral("1.0.0")},
        {QStringLiteral("needInstall"), true},
        {QStringLiteral("openRestart"), false},
        {QStringLiteral("closeRestart"), false},
        {QStringLiteral("detailPage"), base + QString::fromUtf8(remoteMessageDetailPagePath())},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("downloadUrl"), base + QString::fromUtf8(remoteMessagePackagePath())},
                     {QStringLiteral("timeoutMs"), 24000},
                     {QStringLiteral("sha256"), sha256(package)}}},
    }};
    m_catalogue = QJsonDocument(catalogue).toJson(QJsonDocument::Compact);
    if (catalogueStatus == 200)
        server.route("GET", cataloguePath(), Reply::json(m_catalogue));
    else
        server.route("GET", cataloguePath(), Reply::withStatus(catalogueStatus, "unavailable"));
}

// Counts exact path matches whatever the request method was, and includes requests that were
// answered with an error.
int LaboratoryStandIn::requestsFor(const QByteArray &path) const
{
    int count = 0;
    for (const RecordedRequest &request : m_services.server().requests())
        if (request.path == path)
            ++count;
    return count;
}

} // namespace vex::test
