#pragma once

// The pages the studio hands to its user (the user guide, the FAQ, the website, the privacy policy, the
// community, the help portal, the camera effects' download): on this machine each answers with a page of its
// own that says what the link is for, rather than the services' "not served here".

#include <QString>

namespace vex::test {
class StandInServer;
}

namespace vex::localsvc {

// The page's title for a path the studio opens ("/en_us/faq/faq.html" -> "Frequently Asked Questions");
// empty for any other path.
QString helpPageTitle(const QString &path);
// Answers GET at every such path with its page; other paths keep the fallback's answer.
void installHelpPages(test::StandInServer &server);

} // namespace vex::localsvc
