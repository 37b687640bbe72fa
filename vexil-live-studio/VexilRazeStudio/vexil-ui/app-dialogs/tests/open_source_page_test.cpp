// The licence page of the running program as the dialog's browser lays it out: the table fits the
// page area's width, so the page never scrolls sideways.
#include <vex-open-source.h>

#include <vex-mac-wrappers.h>
#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

using namespace vex::licenses;

TEST(OpenSourcePage, TheTableFitsThePageAreaWithoutSideScrolling)
{
    const QString html = page(collect(loadedLibraries(), vex_get_bundle_dir()), QStringLiteral("Licences"));
    QWebEngineView view;
    // The dialog's page area: 720 px less its two 25 px margins, at least 248 px high.
    view.resize(670, 248);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(html);
    ASSERT_TRUE(loaded.wait(30000)) << "the page did not load";
    int overflow = -1000;
    view.page()->runJavaScript(
        QStringLiteral("document.documentElement.scrollWidth - document.documentElement.clientWidth"),
        [&](const QVariant &value) { overflow = value.toInt(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return overflow != -1000; }, 10000));
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("open_source_page_width"));
    EXPECT_LE(overflow, 0) << "the table runs " << overflow << " px past the page area";
}

} // namespace
