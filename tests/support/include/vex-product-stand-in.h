#pragma once

// A loopback stand-in of the product's services (target vex_product_stand_in):
// app initialisation, session refresh, notices and the own service's status
// API (analytics records), answering from the fixture files in
// tests/support/fixtures/product. It writes a deployment file that points
// every host of the bundle's deployment settings at itself.
//
//     vex::test::ProductStandIn services;
//     ASSERT_TRUE(services.start());
//     env.insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
//     ... run the program ...
//     EXPECT_TRUE(services.waitForStatus("/vexilpc/runapp"));

#include "vex-stand-in-server.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace vex::test {

class ProductStandIn
{
public:
    ProductStandIn();
    ~ProductStandIn();

    // Starts the server on 127.0.0.1 and writes the deployment file.
    bool start(QString *error = nullptr);
    void stop();

    StandInServer &server() { return m_server; }
    QString deploymentFile() const;

    // Paths the services answer, as the program requests them.
    static QByteArray appInitPath();
    static QByteArray noticePath();
    static QByteArray sessionPath();
    static QByteArray statusPrefix();

    // The JSON bodies of the status records posted to a path below the status
    // API ("/vexilpc/runapp"), in arrival order.
    QList<QJsonObject> statusRecords(const QString &path) const;
    bool waitForStatus(const QString &path, int count = 1, int timeoutMs = 15000);

private:
    StandInServer m_server;
    QTemporaryDir m_folder;
};

} // namespace vex::test
