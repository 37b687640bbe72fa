#include "HelpPages.h"

#include <vex-stand-in-server.h>

#include <QRegularExpression>

namespace vex::localsvc {

namespace {

struct HelpPage
{
    const char *pattern; // the whole path
    const char *title;
    const char *about;
};

// A language folder as the studio writes it: "en_us", "ko_kr".
#define VEX_LANGUAGE "/[a-z]{2}_[a-z]{2}"

const HelpPage kPages[] = {
    {"^/?$", "VexilRazeStudio",
     "The studio's website. On this machine the local services stand in for it: the studio's help pages open "
     "here, each saying what it is for."},
    {"^" VEX_LANGUAGE "/?$", "VexilRazeStudio",
     "The studio's website, with news, downloads and the links to its help pages."},
    {"^" VEX_LANGUAGE "/faq/faq\\.html$", "Frequently Asked Questions",
     "Answers to the questions users ask most about signing in, adding sources, going live and recording."},
    {"^" VEX_LANGUAGE "/policy/privacy_content\\.html$", "Privacy Policy",
     "What the studio keeps about you and why. On this machine your account lives in the local services' folder "
     "(~/.local/share/vexil-local-services), its password only as a salted hash."},
    {"^" VEX_LANGUAGE "/lens\\.html$", "Camera Effects",
     "The download of the camera effects program, which adds filters and backgrounds to a camera. It is not "
     "offered on this machine."},
    // The guide's own pages too ("/guide/en/source/spout2", the sign-in's announcement).
    {"^/guide(/.*)?$", "User Guide",
     "How to use the studio: scenes and sources, the mixer, channels, going live and recording."},
    {"^/community/?$", "Community", "Where the studio's users meet, ask and share their scenes."},
    {"^/invite/?$", "Community", "The invitation to the studio's community server."},
    {"^/help/?$", "Help", "Help with repairing the studio and with its log files."},
    {"^/portal/?$", "Help Portal", "The help portal: guides, answers and how to reach support."},
    {"^/releases/?$", "Releases", "The studio's versions and what changed in each."},
    {"^/facebook/live-followers/?$", "Going Live on Facebook",
     "Facebook lets a page or profile go live from the studio once it has at least 100 followers."},
};

#undef VEX_LANGUAGE

const HelpPage *pageOf(const QString &path)
{
    for (const HelpPage &page : kPages)
        if (QRegularExpression(QLatin1String(page.pattern)).match(path).hasMatch())
            return &page;
    return nullptr;
}

test::Reply pageReply(const HelpPage &page)
{
    const QString title = QString::fromUtf8(page.title).toHtmlEscaped();
    const QString body =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
                       "body{font-family:sans-serif;background:#1e1e1f;color:#dddddd;margin:40px}"
                       "h1{color:#ffffff}p.note{color:#999999}</style></head><body><h1>%1</h1><p>%2</p>"
                       "<p class=\"note\">Served by the local services on this machine.</p></body></html>")
            .arg(title, QString::fromUtf8(page.about).toHtmlEscaped());
    return test::Reply::withStatus(200, body.toUtf8()).header("Content-Type", "text/html; charset=utf-8");
}

} // namespace

QString helpPageTitle(const QString &path)
{
    const HelpPage *page = pageOf(path);
    return page ? QString::fromUtf8(page->title) : QString();
}

void installHelpPages(test::StandInServer &server)
{
    // Below every other route: a path of a page answers with it, any other one as before.
    server.routePrefix("GET", "/", [](const test::RecordedRequest &request) {
        if (const HelpPage *page = pageOf(QString::fromUtf8(request.path)))
            return pageReply(*page);
        return test::Reply::json(R"({"code":"404","message":"not served here"})", 404);
    });
}

} // namespace vex::localsvc
