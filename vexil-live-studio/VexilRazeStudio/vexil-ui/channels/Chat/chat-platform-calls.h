#pragma once
// What the chat window asks of the YouTube and Facebook platform objects: the
// selected broadcast and its privacy, and the signals of their changes. A
// platform class that does not offer a call yet answers empty or false, and
// its signal is not connected; the detection needs a template context.
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace chat_platform {

template <typename Youtube> QString selectedBroadcastId(const Youtube *youtube)
{
    if constexpr (requires { youtube->getSelectID(); })
        return youtube ? QString(youtube->getSelectID()) : QString();
    else
        return {};
}

template <typename Youtube> bool isPrivateBroadcast(const Youtube *youtube)
{
    if constexpr (requires { youtube->isPrivateStatus(); })
        return youtube && youtube->isPrivateStatus();
    else
        return false;
}

template <typename Youtube, typename Receiver, typename Refresh, typename LeftPrivate>
void connectYoutube(Youtube *youtube, Receiver *receiver, Refresh refresh, LeftPrivate leftPrivate)
{
    if (!youtube)
        return;
    const auto type = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    if constexpr (requires { &Youtube::selectIDChanged; })
        QObject::connect(youtube, &Youtube::selectIDChanged, receiver, refresh, type);
    if constexpr (requires { &Youtube::privateChangedToOther; })
        QObject::connect(youtube, &Youtube::privateChangedToOther, receiver, leftPrivate, type);
}

template <typename Facebook, typename Receiver, typename Handler>
void connectFacebook(Facebook *facebook, Receiver *receiver, Handler handler)
{
    if (!facebook)
        return;
    if constexpr (requires { &Facebook::privateChatChanged; })
        QObject::connect(facebook, &Facebook::privateChatChanged, receiver, handler,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

} // namespace chat_platform
