#pragma once
// One result of a platform's search (a category, a game), as the search combo
// box lists it and the platforms read it from their replies.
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
    // Each field from its key; a missing or non-string value is empty.
    explicit VEXSearchData(const QJsonObject &object);
    void resetData() { id = name = logoUrl = type = QString(); }
};
Q_DECLARE_METATYPE(VEXSearchData)
