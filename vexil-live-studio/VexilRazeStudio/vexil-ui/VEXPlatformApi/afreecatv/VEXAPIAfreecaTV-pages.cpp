// Readers of AfreecaTV's dashboard page, category script and player page.
// None of them logs the text it searched or what it found.
#include "VEXAPIAfreecaTV.h"
#include "VEXPlatformAfreecaTV.h"
#include "afreecatv-constants.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextDocument>

#include <climits>

using namespace afreecatv_constants;

QString VEXAPIAfreecaTV::getFirstReg(const QString &source, const QString &pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::InvertedGreedinessOption);
    const QRegularExpressionMatch match = expression.match(source);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString VEXAPIAfreecaTV::getValueOfTags(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('\''));
    return pieces.size() >= 2 ? pieces.at(1) : QString();
}

void VEXAPIAfreecaTV::getStreamKeyAndPassword(const QString &html, QString &streamKey, QString &password)
{
    if (html.isEmpty())
        return;
    streamKey = getValueOfTags(getFirstReg(html, QStringLiteral("var[ ]*STREAMKEY[ ]*=[ ]*'([\\s\\S]*)';")));
    const QString first = getValueOfTags(getFirstReg(html, QStringLiteral("var[ ]*BROADPW[ ]*='[\\s\\S]*';")));
    // The statement last before the closing tag may hold quotes of its own.
    const QString last = getFirstReg(html, QStringLiteral("var[ ]*BROADPW[ ]*=[ ]*'([\\s\\S]*)';</script>"));
    QString second;
    const qsizetype open = last.indexOf(QLatin1Char('\''));
    const qsizetype close = last.lastIndexOf(QLatin1Char('\''));
    if (open >= 0 && close > open + 1)
        second = last.mid(open + 1, close - open - 1);
    password = second.isEmpty() ? first : second;
}

void VEXAPIAfreecaTV::recursiveConvertCategory(const QJsonArray &array, std::vector<VEXAfreecaTVCategory> &out)
{
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        VEXAfreecaTVCategory category;
        category.cateName = object.value(QLatin1String("cate_name")).toString();
        category.cateNo = object.value(QLatin1String("cate_no")).toString();
        category.uccCate = object.value(QLatin1String("ucc_cate")).toString();
        category.display = object.value(QLatin1String("display")).toString();
        const QJsonArray children = object.value(QLatin1String("child")).toArray();
        if (!children.isEmpty())
            recursiveConvertCategory(children, category.children);
        out.push_back(std::move(category));
    }
}

void VEXAPIAfreecaTV::parseCategory(const QString &script)
{
    VEXPlatformAfreecaTV *platform = VEXPlatformAfreecaTV::current();
    if (!platform)
        return;
    QString json = script;
    json.replace(QRegularExpression(QStringLiteral("^var[ ]*szBroadCategory[ ]*=[ ]*")), QString());
    json.replace(QRegularExpression(QStringLiteral(";*$")), QString());
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (document.isNull())
        return;
    const QJsonArray top =
        document.object().value(QLatin1String("CHANNEL")).toObject().value(QLatin1String("BROAD_CATEGORY")).toArray();
    std::vector<VEXAfreecaTVCategory> tree;
    recursiveConvertCategory(top, tree);
    // A script that yields nothing keeps the tree loaded before.
    if (!tree.empty())
        platform->m_categoryList = std::move(tree);
}

bool VEXAPIAfreecaTV::recursiveFindSelectStr(const QString &cateNo, QStringList &path,
                                             const std::vector<VEXAfreecaTVCategory> &list)
{
    for (const VEXAfreecaTVCategory &category : list) {
        QStringList copy = path;
        if (category.cateNo == cateNo) {
            copy << category.cateName;
            path = copy;
            return true;
        }
        if (!category.children.empty()) {
            copy << category.cateName;
            if (recursiveFindSelectStr(cateNo, copy, category.children)) {
                path = copy;
                return true;
            }
        }
    }
    return false;
}

QString VEXAPIAfreecaTV::getSelectCategoryString(const QString &cateNo)
{
    const VEXPlatformAfreecaTV *platform = VEXPlatformAfreecaTV::current();
    if (!platform)
        return {};
    QStringList path;
    recursiveFindSelectStr(cateNo, path, platform->m_categoryList);
    return path.join(QLatin1String(kCategoryJoin));
}

bool VEXAPIAfreecaTV::getIsRemoteOnline(const QString &html, int &broadNo)
{
    QString statement = getFirstReg(html, QStringLiteral("var[ ]*nBroadNo[ ]*=([\\s\\S]*);"));
    statement.replace(QRegularExpression(QStringLiteral("var[ ]*nBroadNo[ ]*=")), QString());
    statement.remove(QLatin1Char(';'));
    statement.remove(QLatin1Char(' '));
    bool ok = false;
    const int number = statement.toInt(&ok, 10);
    broadNo = ok ? number : 0;
    return ok && number != 0;
}

QString VEXAPIAfreecaTV::getValue(const QString &html, const QString &name)
{
    const QRegularExpression expression(name + QStringLiteral("=\"[^\"]+"));
    QString found = expression.match(html).captured(0);
    return found.remove(name + QStringLiteral("=\""));
}

QString VEXAPIAfreecaTV::getValueOfList(const QString &selectHtml)
{
    QString result;
    for (const QString &piece : selectHtml.split(QStringLiteral("/option"))) {
        if (piece.contains(QLatin1String("selected")))
            result = getValue(piece, QStringLiteral("value"));
    }
    return result;
}

bool VEXAPIAfreecaTV::getIsCheck(const QString &html, const QString &inputTag)
{
    const QString id = getValue(inputTag, QStringLiteral("id"));
    const QString label = getFirstReg(html, QStringLiteral("label[ ]*for=\"%1\"([\\s\\S]*)>").arg(id));
    return label.contains(QLatin1String("class=\"on\""));
}

QString VEXAPIAfreecaTV::getValueOfFrmByeBye(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('>'));
    if (pieces.size() < 2)
        return {};
    return pieces.at(1).split(QLatin1Char('<')).first();
}

QString VEXAPIAfreecaTV::getServerUrlValue(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('>'));
    return pieces.size() >= 2 ? pieces.at(1) : QString();
}

QString VEXAPIAfreecaTV::decodeHtmlContent(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}
