#pragma once
// Links that messages and notices carry: only web addresses are opened or
// turned into anchors, and texts put into rich text are escaped first.
#include <QString>

class QLabel;

namespace vex::mainframe {

// True for an absolute http or https address with a host.
bool isWebLink(const QString &url);
// Opens a web address with the desktop's handler; anything else is refused and logged.
bool openWebLink(const QString &url);
// Makes the label open its links through openWebLink instead of on its own.
void routeLinksSafely(QLabel *label);
// The rich text of a message: the message escaped, every occurrence of url (ignoring
// case) replaced by an anchor with linkText when url is a web address, else by the
// escaped linkText; line feeds become <br/>.
QString messageWithLink(const QString &message, const QString &url, const QString &linkText);

} // namespace vex::mainframe
