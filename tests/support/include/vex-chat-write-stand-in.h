#pragma once

// The gateway's chat-write route on a stand-in's server (target vex_chat_write_stand_in):
// PUT "/vexil_pc/vexil-api/chat/{videoSeq}/write" with {"messages": [...]}, answered
// {"code": 0} and recorded.
//
//     vex::test::ChatWriteStandIn chat(services.server());
//     ... the studio sends a chat message ...
//     ASSERT_TRUE(chat.waitForWrites(1));
//     EXPECT_EQ(chat.writes().first().body.value("messages").toArray().size(), 1);

#include "vex-stand-in-server.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace vex::test {

class ChatWriteStandIn
{
public:
    struct Write
    {
        int videoSeq = 0;
        QJsonObject body;
        bool signedRequest = false; // the URL carries the gateway's "msgpad" and "md"
    };

    explicit ChatWriteStandIn(StandInServer &server);

    static QByteArray pathPrefix();
    // The writes received, in order.
    QList<Write> writes() const;
    bool waitForWrites(int count, int timeoutMs = 10000) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
