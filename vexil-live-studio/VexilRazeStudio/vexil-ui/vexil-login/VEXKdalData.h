#pragma once
// The connection policy document of the account service (main thread). An
// empty document reads the one built into the program, when it has one.
#include <QByteArray>
#include <QJsonObject>

class VEXKdalData
{
public:
    static VEXKdalData *instance();

    // Replaces the held document with data, or with the built-in one when
    // data is empty; an unreadable document leaves an empty one.
    void getKdalData(const QByteArray &data);
    const QJsonObject &document() const { return m_document; }

private:
    VEXKdalData() = default;
    QJsonObject m_document;
};
