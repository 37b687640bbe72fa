#pragma once
// The Tribu service's sign-in replies: the tokens of a code exchange or a
// refresh, and the communities a user may go live in.
#include <QByteArray>
#include <QList>
#include <QString>

struct VEXTribuTokens
{
    QString access;
    QString refresh;
    int lifetime = 0; // seconds; 0 when the reply holds no whole number an int takes
};

struct VEXTribuCommunity
{
    QString cover;
    QString name;
    QString key;
};

// The first "access_token", "refresh_token" and "expires_in" of the reply, at any depth.
VEXTribuTokens vex_tribu_tokens(const QByteArray &body);
// The lifetime a record keeps: the reply's less the reserve taken before it ends, never below an int's lowest.
int vex_tribu_kept_lifetime(int lifetime);
// The reply's first "tribus" list, at any depth; each object one community.
QList<VEXTribuCommunity> vex_tribu_communities(const QByteArray &body);
