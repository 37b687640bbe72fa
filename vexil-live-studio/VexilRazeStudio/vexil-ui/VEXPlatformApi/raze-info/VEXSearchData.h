/*
 * Holds one search result as plain strings that are copied by value, and registers the type so
 * that a list item can carry it in a QVariant.
 */
#pragma once
// One result of the search combo box.
#include <QJsonObject>
#include <QMetaType>
#include <QString>

struct VEXSearchData
{
    QString id; // empty for the message row of an empty answer
    QString name;
    QString logoUrl;
    QString type;

    VEXSearchData() = default;
    VEXSearchData(QString id, QString name, QString logoUrl = QString(), QString type = QString())
        : id(std::move(id)), name(std::move(name)), logoUrl(std::move(logoUrl)), type(std::move(type))
    {
    }
    // A key that is missing or not a string gives an empty string, so an object without an id
    // reads like the message row.
    explicit VEXSearchData(const QJsonObject &object)
        : id(object.value(QStringLiteral("id")).toString()), name(object.value(QStringLiteral("name")).toString()),
          logoUrl(object.value(QStringLiteral("logoUrl")).toString()),
          type(object.value(QStringLiteral("type")).toString())
    {
    }
    void resetData() { id = name = logoUrl = type = QString(); }
};
Q_DECLARE_METATYPE(VEXSearchData)
