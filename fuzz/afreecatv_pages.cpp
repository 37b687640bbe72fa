// AfreecaTV's pages as its servers (or anyone between) may send them: the
// dashboard page (stream key, broadcast password, selected options), the
// player page (broadcast number), HTML text to decode, and the category
// script. What a reader finds is a piece of the page; a category tree finds
// every node it holds, by the path of names down to it.
#include "VEXAPIAfreecaTV.h"
#include "VEXPlatformAfreecaTV.h"

#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdlib>

// The readers ask for the signed-in platform only to keep or look up its tree: none here.
VEXPlatformAfreecaTV *VEXPlatformAfreecaTV::current()
{
    return nullptr;
}

namespace {

struct Found
{
    QString name;
    int depth = 0;
};

// Pre-order, as the lookup walks: the first node of each number wins.
void index(const std::vector<VEXAfreecaTVCategory> &list, int depth, QHash<QString, Found> &out)
{
    for (const VEXAfreecaTVCategory &category : list) {
        if (!out.contains(category.cateNo))
            out.insert(category.cateNo, Found{category.cateName, depth});
        index(category.children, depth + 1, out);
    }
}

void checkCategories(const QString &script)
{
    // The same statement the platform strips before reading the object.
    QString json = script;
    json.replace(QRegularExpression(QStringLiteral("^var[ ]*szBroadCategory[ ]*=[ ]*")), QString());
    json.replace(QRegularExpression(QStringLiteral(";*$")), QString());
    const QJsonArray top = QJsonDocument::fromJson(json.toUtf8())
                               .object()
                               .value(QLatin1String("CHANNEL"))
                               .toObject()
                               .value(QLatin1String("BROAD_CATEGORY"))
                               .toArray();
    std::vector<VEXAfreecaTVCategory> tree;
    VEXAPIAfreecaTV::recursiveConvertCategory(top, tree);
    if (tree.size() != size_t(top.size()))
        std::abort();
    QHash<QString, Found> nodes;
    index(tree, 0, nodes);
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it) {
        QStringList path;
        if (!VEXAPIAfreecaTV::recursiveFindSelectStr(it.key(), path, tree))
            std::abort();
        if (path.size() != it->depth + 1 || path.last() != it->name)
            std::abort();
    }
    VEXAPIAfreecaTV::parseCategory(script); // without a platform: reads nothing, keeps nothing
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication app(*argc, *argv); // the HTML decoder lays out text
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    QString key, password;
    VEXAPIAfreecaTV::getStreamKeyAndPassword(page, key, password);
    if (!page.contains(key) || !page.contains(password))
        std::abort();

    int broadNo = -1;
    const bool online = VEXAPIAfreecaTV::getIsRemoteOnline(page, broadNo);
    if (online != (broadNo != 0)) // on air exactly when a number other than 0 is read
        std::abort();

    for (const QString &piece : {VEXAPIAfreecaTV::getValueOfList(page), VEXAPIAfreecaTV::getValueOfFrmByeBye(page),
                                 VEXAPIAfreecaTV::getServerUrlValue(page)}) {
        if (!page.contains(piece))
            std::abort();
    }
    VEXAPIAfreecaTV::getIsCheck(page, page);
    VEXAPIAfreecaTV::decodeHtmlContent(page);
    checkCategories(page);
    return 0;
}
