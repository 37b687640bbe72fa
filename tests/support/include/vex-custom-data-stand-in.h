#pragma once

// The account server's custom channel routes on a product stand-in's server
// (target vex_custom_data_stand_in), below the auth gateway:
//
// - "/custom-data": GET answers the account's objects as a JSON array; POST
//   with {"customData": {...}} stores it under a new sequence number and
//   answers {"customData", "customUserDataSeq"}.
// - "/custom-data/<seq>": PUT replaces the object's "customData" (answering
//   like POST), DELETE removes it (200 {}); an unknown sequence gets 404.
// - "/publisher/v2/rtmps": GET answers the old interface's list (an empty
//   array unless setOldList gave another body).
//
// Every request must carry the cookie "ZEO_SES" with the session token given
// to requireSession (any value until then), else 401.
//
//     vex::test::ProductStandIn services;
//     vex::test::CustomDataStandIn customData(services.server());
//     ASSERT_TRUE(services.start());

#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class CustomDataStandIn
{
public:
    explicit CustomDataStandIn(StandInServer &server);
    ~CustomDataStandIn();

    static QByteArray listPath();    // "/vexil_pc/vexil-auth-api/custom-data"
    static QByteArray itemPrefix();  // "/vexil_pc/vexil-auth-api/custom-data/"
    static QByteArray oldListPath(); // "/vexil_pc/vexil-auth-api/publisher/v2/rtmps"

    void requireSession(const QString &token);
    // The objects the account holds, as the list answers them.
    QJsonArray objects() const;
    // Replaces them (each {"customData", "customUserDataSeq"}).
    void setObjects(const QJsonArray &objects);
    // Adds one object with this custom data; returns its sequence number.
    QString addObject(const QJsonObject &customData);
    // The old interface's list answer (status and raw body).
    void setOldList(const QByteArray &body, int status = 200);
    // The next request of that method ("GET", "POST", "PUT", "DELETE") to the
    // custom-data routes is answered so instead, once.
    void failNext(const QByteArray &method, const Reply &reply);

    // The requests that reached these routes, in order.
    QList<RecordedRequest> requests() const;

    struct State;

private:
    StandInServer &m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
