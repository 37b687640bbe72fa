// The media peers on loopback: a server counts as started only once the port's listener is its own.
#include "vex-media-servers.h"
#include "vex-mqtt-broker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

using vex::test::MqttBroker;
using vex::test::RtmpIngest;

TEST(MediaPeers, AListenerIsKnownByTheProcessThatHoldsIt)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const qint64 self = QCoreApplication::applicationPid();
    EXPECT_TRUE(vex::test::loopback_listener_belongs_to(self, QHostAddress::LocalHost, server.serverPort()));
    EXPECT_FALSE(vex::test::loopback_listener_belongs_to(1, QHostAddress::LocalHost, server.serverPort()));
    const quint16 port = server.serverPort();
    server.close();
    EXPECT_FALSE(vex::test::loopback_listener_belongs_to(self, QHostAddress::LocalHost, port)) << "none listens";

    RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    EXPECT_TRUE(vex::test::loopback_listener_belongs_to(ingest.process_id(), QHostAddress::LocalHost, ingest.port()));
}

// Another program (another suite's server) on the port: the peer fails to start rather than have its
// clients talk to that program.
TEST(MediaPeers, APortAnotherProgramHoldsIsNotTakenForThePeers)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));

    RtmpIngest ingest;
    ingest.set_port(other.serverPort());
    QString error;
    EXPECT_FALSE(ingest.start(&error));
    EXPECT_TRUE(error.contains(QLatin1String("Address already in use"))) << error.toStdString();
    EXPECT_FALSE(ingest.running());

    MqttBroker broker;
    broker.set_port(other.serverPort());
    error.clear();
    EXPECT_FALSE(broker.start(&error));
    EXPECT_FALSE(broker.running());
}
