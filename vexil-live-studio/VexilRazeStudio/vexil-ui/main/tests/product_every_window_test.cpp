// Every window that the main window's menus, side bar, dock title buttons and
// source list open, opened as a user opens it, pictured with the whole screen,
// and looked over as a new user would: a button that draws nothing, a text
// shown as its locale key, a text cut by its own width, a list whose rows
// answer the mouse where they are not drawn, a window outside the screen, and
// a window that no action opened.
#include "product-window-fixture.h"

#include <RIRApp.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <RIRBasicSettings.h>
#include <RIRTranslator.h>
#include <SourceTree.h>
#include <platform.h>
#include <rir-app-text.h>
#include <vex-frontend-api.h>
#include <vex-window-faults.h>
#include <VEXOpenSourceView.h>
#include <VEXSyncServerManager.h>
#include <vex-policy-library-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-mac-wrappers.h>

#include <LocalServices.h>

#include <rir/text-lookup.h>

#include <QDirIterator>
#include <QSignalSpy>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QListView>
#include <QTableView>
#include <QTextLayout>
#include <QTreeView>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using vex::test::LocaleTexts;
using vex::test::ProductWindowFixture;

// Faults the sweep finds in windows that are being mended elsewhere at this time, by window and a part of the
// finding. A listed fault that shows does not fail its case; a listed fault that no longer shows does, until its
// line is taken out. The table is to be emptied once those mends are in.
const std::multimap<QString, QString> kFaultsBeingMended = {};

// Proper names written as one run-together word, which are no locale key.
const QStringList kProperNames = {QStringLiteral("YouTube"), QStringLiteral("TikTok"), QStringLiteral("PayPal")};

QStringList localeFiles()
{
    QStringList files;
    const QDir root(QStringLiteral(VEX_SOURCE_ROOT));
    for (const char *folder : {"data", "librir/modules", "common-libs", "vexil-live-studio/VexilRazeStudio/plugins"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/locale/")) && !path.contains(QLatin1String("/tests/")))
                files << path;
        }
    }
    return files;
}

// Controls and groups that touch their page's left or top edge where their siblings on the page are indented:
// a page of a stack (a settings page, a tab) or the contents of a scroll area, each looked at where it shows.
QStringList edgeFaults(QWidget *window)
{
    QStringList found;
    QList<QWidget *> pages;
    for (QStackedWidget *stack : window->findChildren<QStackedWidget *>())
        if (stack->isVisible() && stack->currentWidget())
            pages << stack->currentWidget();
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        if (area->isVisible() && area->widget())
            pages << area->widget();
    for (QWidget *page : pages) {
        if (!page->isVisible() || !page->layout())
            continue;
        // The page's rows: visible controls and groups that span most of its width (an empty label is room,
        // not a row; narrow controls stand side by side in a row of their own).
        QList<QWidget *> rows;
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            auto *label = qobject_cast<QLabel *>(child);
            if (!child->isVisible() || child->isWindow() || qobject_cast<QScrollBar *>(child) ||
                child->width() < page->width() / 2 || (label && label->text().isEmpty() && label->pixmap().isNull()))
                continue;
            rows << child;
        }
        // Where a row's content starts: a plain container's own layout margin indents what it holds.
        auto contentLeft = [](const QWidget *row) {
            const bool container = row->metaObject() == &QWidget::staticMetaObject && row->layout();
            return row->x() + (container ? row->layout()->contentsMargins().left() : 0);
        };
        auto indentedRow = [&](const QWidget *row) { return contentLeft(row) >= 4 && contentLeft(row) <= 40; };
        auto flushRow = [&](const QWidget *row) { return contentLeft(row) <= 0; };
        const auto indented = std::count_if(rows.cbegin(), rows.cend(), indentedRow);
        const auto flush = std::count_if(rows.cbegin(), rows.cend(), flushRow);
        // A page whose rows all start at its edge is a layout of its own; one that mixes the two is not.
        if (indented < 2 || flush == 0)
            continue;
        for (QWidget *row : rows)
            if (flushRow(row))
                found << vex::test::widgetPath(row) +
                             QLatin1String(": touches its page's left edge while its siblings are indented");
        const QWidget *top = *std::min_element(rows.cbegin(), rows.cend(),
                                               [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        if (top->y() <= 0)
            found << vex::test::widgetPath(top) + QLatin1String(": touches its page's top edge");
    }
    return found;
}

// Scroll bars on show with nothing to scroll: no range, or one so small that the thumb fills the track.
QStringList idleScrollBars(QWidget *window)
{
    QStringList found;
    for (QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (!bar->isVisible() || bar->width() <= 0 || bar->height() <= 0)
            continue;
        const int range = bar->maximum() - bar->minimum();
        if (range <= 0 || (bar->pageStep() > 0 && range * 20 < bar->pageStep()))
            found << vex::test::widgetPath(bar) +
                         QStringLiteral(": a scroll bar with nothing to scroll (range %1, page %2)")
                             .arg(range)
                             .arg(bar->pageStep());
    }
    return found;
}

// The line breaks of a text wrapped to a width that fall inside a word or a file name ("librir-frontend- /
// api.so"): after a character that is no blank.
QStringList brokenWords(const QString &text, const QFont &font, qreal width)
{
    QStringList broken;
    if (text.isEmpty() || width <= 0)
        return broken;
    // A label starts a new line at each line feed, as a layout does at a line separator.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    for (int i = 1; i < layout.lineCount(); ++i) {
        const int at = layout.lineAt(i).textStart();
        if (at > 0 && !text.at(at - 1).isSpace() && !text.at(at).isSpace()) {
            const int from = text.lastIndexOf(QRegularExpression(QStringLiteral("\\s")), at - 1) + 1;
            const int to = text.indexOf(QRegularExpression(QStringLiteral("\\s")), at);
            broken << text.mid(from, to < 0 ? -1 : to - from);
        }
    }
    return broken;
}

// Wrapped labels and the rows of wrapping lists that break a word or a file name inside itself.
QStringList brokenWordFaults(QWidget *window)
{
    QStringList found;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->wordWrap() || Qt::mightBeRichText(label->text()))
            continue;
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        for (const QString &word : brokenWords(label->text(), label->font(), room))
            found << vex::test::widgetPath(label) + QStringLiteral(": \"%1\" is broken inside itself").arg(word);
    }
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        auto *list = qobject_cast<QListView *>(view);
        auto *tree = qobject_cast<QTreeView *>(view);
        auto *table = qobject_cast<QTableView *>(view);
        const bool wraps = (list && list->wordWrap()) || (tree && tree->wordWrap()) || (table && table->wordWrap());
        if (!view->isVisible() || !wraps || !view->model())
            continue;
        QAbstractItemModel *model = view->model();
        for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 200); ++row)
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QRect place = view->visualRect(index);
                if (!place.isValid() || view->indexWidget(index))
                    continue;
                // The delegate's text room: the cell less its frame margins on both sides.
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                for (const QString &word :
                     brokenWords(index.data(Qt::DisplayRole).toString(), view->font(), place.width() - 2 * margin))
                    found << vex::test::widgetPath(view) +
                                 QStringLiteral(": row %1 \"%2\" is broken inside itself").arg(row).arg(word);
            }
    }
    return found;
}

// Whether the window shows a button that closes it without an answer: a Cancel or a Close.
bool hasCancelOrClose(QWidget *window)
{
    const QString cancel = QTStr("Cancel");
    const QString close = QTStr("Close");
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        const QString text = button->text().remove(QLatin1Char('&')).trimmed();
        if (text.compare(cancel, Qt::CaseInsensitive) == 0 || text.compare(close, Qt::CaseInsensitive) == 0)
            return true;
        if (auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget())) {
            const QDialogButtonBox::StandardButton which = box->standardButton(button);
            if (which == QDialogButtonBox::Cancel || which == QDialogButtonBox::Close)
                return true;
        }
    }
    return false;
}

// Takes every address the window hands to the desktop, so that nothing outside the test opens.
class UrlSink : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &) {}
};

// How a window is opened, and how it is known among the windows on screen.
struct Opening
{
    QString window;
    std::function<void()> open;
    // The class the window is of (or inherits); empty: the one window that opens.
    const char *className = nullptr;
    // Looks further inside the window once it is checked (pages, tabs); may add findings.
    std::function<void(QWidget *)> within = {};
};

class EveryWindow : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        // The windows show the bundle's English texts, as in the program.
        QString folder;
        ASSERT_TRUE(GetDataFilePath("locale", folder)) << folder.toStdString();
        vex_load_locale(englishTexts, folder, "en-US");
        ASSERT_NE(englishTexts, nullptr);
        SetTextsWithoutApp(englishTexts);
        vex_set_translate_cb(Str);
        translator = new RIRTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(translator);
        QString error;
        ASSERT_TRUE(texts().read(localeFiles(), &error)) << error.toStdString();
        texts().allowWords(kProperNames);
    }

    static void TearDownTestSuite()
    {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        vex_set_translate_cb(nullptr);
        SetTextsWithoutApp(nullptr);
        text_lookup_destroy(englishTexts);
        englishTexts = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    static inline lookup_t *englishTexts = nullptr;
    static inline RIRTranslator *translator = nullptr;

    static LocaleTexts &texts()
    {
        static LocaleTexts all;
        return all;
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        // As the application start connects them.
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked,
                         Qt::UniqueConnection);
        QObject::connect(frame, &VEXMainView::popupSettingView, basic, &VEXBasic::onPopupSettingView,
                         Qt::UniqueConnection);
        basic->mainViewIsShown();
        // The docks laid out as at a first start.
        basic->on_resetDocks_triggered(true);
        // Every address handed to the desktop goes nowhere.
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urlSink, "open");
        // An alert a window opens is that window's own message: it is looked over as a window too, then
        // closed as a user would.
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            const QString name = sweeping + QLatin1String(" alert");
            std::fprintf(stderr, "every window: %s says \"%s\"\n", qPrintable(name),
                         qPrintable(box->messageLabel()->text()));
            QTimer::singleShot(300, box, [this, box, name] {
                check(name, box, vex::test::visibleWindows());
                alertWindows << name;
                box->reject();
            });
        });
        awayFromEverything();
        QTest::qWait(300);
    }

    void TearDown() override
    {
        for (QWidget *window : vex::test::newWindows(atStart))
            window->close();
        policyGuard.reset();
        if (plainLook)
            std::exchange(plainLook, {})();
        ProductWindowFixture::TearDown();
    }

    // The policy library as the local services hand it out, with the bundle's licence page (the build writes
    // it), downloaded as at a start; the guard gives the policy folder back as it was.
    void offerTheBundlesLicencePage()
    {
        QString folder;
        ASSERT_TRUE(GetDataFilePath("resources/DefaultResources/license/mac", folder)) << folder.toStdString();
        QMap<QString, QByteArray> files;
        for (const QFileInfo &page : QDir(folder).entryInfoList({QStringLiteral("License *.html")}, QDir::Files)) {
            QFile file(page.absoluteFilePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.absoluteFilePath().toStdString();
            files.insert(QStringLiteral("license/mac/") + page.fileName(), file.readAll());
        }
        ASSERT_FALSE(files.isEmpty()) << "the build writes a licence page into " << folder.toStdString();
        QString error;
        ASSERT_TRUE(vex::test::offerPolicyFiles(services, files, 30, &error)) << error.toStdString();
        VEXSyncServerManager *sync = VEXSyncServerManager::instance();
        vex::rsm::startup();
        policyGuard = std::make_unique<PolicyGuard>();
        QSignalSpy synced(sync, &VEXSyncServerManager::libraryUpdateDone);
        vex::rsm::downloadAll({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() >= 1; }, 30000));
        sync->resetParsedValues();
        ASSERT_FALSE(sync->getOpenSourceLicense().isEmpty()) << "the downloaded library has the licence page";
    }

    struct PolicyGuard
    {
        ~PolicyGuard()
        {
            vex::rsm::cleanup();
            QDir(VEXSyncServerManager::userPolicyFolder()).removeRecursively();
            VEXSyncServerManager::instance()->resetParsedValues();
        }
    };
    std::unique_ptr<PolicyGuard> policyGuard;

    // The pointer rests where it hovers over nothing.
    static void awayFromEverything()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.bottomRight() - QPoint(2, 2));
    }

    // What was on screen once the main window showed, before any step of the test.
    void noteTheStart(const QString &name)
    {
        atStart = vex::test::visibleWindows();
        for (const QPointer<QWidget> &window : atStart)
            if (window && window != frame && !qobject_cast<QDockWidget *>(window.data()))
                report(name, vex::test::widgetPath(window) + QLatin1String(": on screen with the main window, "
                                                                           "opened by no user action"));
        report(name, vex::test::shownFaults(frame, texts()));
        report(name, idleScrollBars(frame));
        for (QAction *top : basic->menuBar()->actions())
            if (top->menu())
                reportMenu(name, top->menu());
        screenshot("every_window_main");
    }

    void report(const QString &window, const QString &finding) { findings[window] << finding; }
    void report(const QString &window, const QStringList &found)
    {
        for (const QString &finding : found)
            report(window, finding);
    }

    // The entries of a menu and its sub-menus read as words.
    void reportMenu(const QString &window, QMenu *menu)
    {
        for (QAction *action : menu->actions()) {
            const QString text = action->text().remove(QLatin1Char('&'));
            if (!action->isSeparator() && action->isVisible() && texts().isBareKey(text))
                report(window, QStringLiteral("%1/%2 \"%3\": the menu entry is a locale key, not its text")
                                   .arg(menu->objectName(), action->objectName(), text));
            if (action->menu() && action->menu() != menu)
                reportMenu(window, action->menu());
        }
    }

    // Checks one window as it stands: the whole screen's picture, what it shows, where it is, and what opened
    // with it.
    void check(const QString &name, QWidget *window, const QList<QPointer<QWidget>> &before)
    {
        awayFromEverything();
        QTest::qWait(400);
        QString shot = name.toLower();
        shot.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
        screenshot(qPrintable(QStringLiteral("every_window_") + shot));
        report(name, vex::test::shownFaults(window, texts()));
        report(name, edgeFaults(window));
        report(name, idleScrollBars(window));
        report(name, brokenWordFaults(window));
        const QString outside = vex::test::outsideScreen(window);
        if (!outside.isEmpty())
            report(name, vex::test::widgetPath(window) + QLatin1String(": ") + outside);
        for (QWidget *other : vex::test::newWindows(before))
            if (other != window && !qobject_cast<QMenu *>(other) && !qobject_cast<VEXAlertView *>(other))
                report(name, vex::test::widgetPath(other) + QLatin1String(": opened with it, by no user action"));
    }

    // Opens the window as the opening says, checks it, closes it and checks that nothing of it stays. A window
    // that runs its own loop is checked from inside that loop.
    void sweep(const Opening &opening)
    {
        SCOPED_TRACE(opening.window.toStdString());
        sweeping = opening.window;
        const QList<QPointer<QWidget>> before = vex::test::visibleWindows();
        QPointer<QWidget> seen;
        bool opened = false;
        bool done = false;
        auto *timer = new QTimer(QCoreApplication::instance());
        auto watch = std::make_shared<vex::test::WindowWatch>();
        QElapsedTimer clock;
        clock.start();
        QObject::connect(timer, &QTimer::timeout, [&, timer, watch] {
            QWidget *found = nullptr;
            for (QWidget *window : vex::test::newWindows(before))
                if ((!opening.className || window->inherits(opening.className)) && !qobject_cast<QMenu *>(window) &&
                    !qobject_cast<VEXAlertView *>(window) && window->windowHandle() &&
                    window->windowHandle()->isExposed())
                    found = window;
            if (!found && clock.elapsed() < 15000 && !watch->over())
                return;
            timer->stop();
            timer->deleteLater();
            if (found) {
                seen = found;
                opened = true;
                std::fprintf(stderr, "every window: %s is %s\n", qPrintable(opening.window),
                             qPrintable(vex::test::widgetPath(found) + QLatin1Char(' ') +
                                        QLatin1String(found->metaObject()->className())));
                check(opening.window, found, before);
                if (opening.within)
                    opening.within(found);
                // A window with a Cancel or a Close closes on Escape, as its button would; a first Escape may
                // end an edit the window opened in a field.
                if (seen && hasCancelOrClose(seen)) {
                    for (int press = 0; press < 2 && seen && seen->isVisible(); ++press) {
                        seen->activateWindow();
                        QTest::qWait(100);
                        QWidget *focus = QApplication::focusWidget();
                        QTest::keyClick(focus && focus->window() == seen ? focus : seen.data(), Qt::Key_Escape);
                        (void)QTest::qWaitFor([&] { return !seen || !seen->isVisible(); }, 1000);
                    }
                    if (seen && seen->isVisible())
                        report(opening.window, vex::test::widgetPath(seen) +
                                                   QLatin1String(": has a Cancel or a Close, and Escape does not "
                                                                 "close it"));
                }
                if (seen && seen->isVisible()) {
                    if (auto *dialog = qobject_cast<QDialog *>(seen.data()))
                        dialog->reject();
                    else
                        seen->close();
                }
            }
            done = true;
        });
        timer->start(50);
        opening.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        if (!opened) {
            QStringList others;
            for (QWidget *window : vex::test::newWindows(before))
                others << vex::test::widgetPath(window) + QLatin1Char('(') +
                              QLatin1String(window->metaObject()->className()) + QLatin1Char(')');
            report(opening.window, QStringLiteral("did not open (on screen instead: %1)").arg(others.join(", ")));
        }
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (!QTest::qWaitFor([&] { return vex::test::newWindows(before).isEmpty(); }, 3000))
            for (QWidget *window : vex::test::newWindows(before))
                report(opening.window,
                       vex::test::widgetPath(window) + QLatin1String(": stays on screen after the window was closed"));
        for (QWidget *window : vex::test::newWindows(before))
            window->close();
    }

    // The findings of the windows swept, less the ones being mended elsewhere; each listed one that no longer
    // shows is named too.
    void expectNoFaults(const QStringList &windows)
    {
        QStringList unexpected;
        QStringList mended;
        for (const QString &window : windows) {
            const QStringList found = findings.value(window);
            auto [from, to] = kFaultsBeingMended.equal_range(window);
            for (const QString &finding : found) {
                bool known = false;
                for (auto it = from; it != to; ++it)
                    known = known || finding.contains(it->second);
                if (!known)
                    unexpected << window + QLatin1String(": ") + finding;
            }
            for (auto it = from; it != to; ++it)
                if (std::none_of(found.cbegin(), found.cend(),
                                 [&](const QString &finding) { return finding.contains(it->second); }))
                    mended << window + QLatin1String(": ") + it->second;
        }
        EXPECT_TRUE(unexpected.isEmpty())
            << "what a user would find wrong:\n  " << unexpected.join("\n  ").toStdString();
        EXPECT_TRUE(mended.isEmpty()) << "listed as being mended, and no longer found: take them out of the table\n  "
                                      << mended.join("\n  ").toStdString();
    }

    void sweepAll(const std::vector<Opening> &openings)
    {
        QStringList windows;
        for (const Opening &opening : openings) {
            windows << opening.window;
            sweep(opening);
        }
        expectNoFaults(windows + settingsPages + alertWindows);
    }

    // Opens the menu bar's menu that holds the action (and the sub-menus on the way) with the pointer and clicks
    // the entry, as a user does.
    void chooseFromMenuBar(const char *actionName)
    {
        auto *action = basic->findChild<QAction *>(QLatin1String(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        chooseFromMenuBar(action);
    }

    // The entry of the menu bar's menus that reads the key's text.
    QAction *menuBarEntry(const char *key)
    {
        std::function<QAction *(QMenu *)> find = [&](QMenu *menu) -> QAction * {
            for (QAction *entry : menu->actions()) {
                if (entry->text() == QTStr(key))
                    return entry;
                if (entry->menu() && entry->menu() != menu)
                    if (QAction *found = find(entry->menu()))
                        return found;
            }
            return nullptr;
        };
        for (QAction *top : basic->menuBar()->actions())
            if (top->menu())
                if (QAction *found = find(top->menu()))
                    return found;
        return nullptr;
    }

    void chooseFromMenuBar(QAction *action)
    {
        ASSERT_NE(action, nullptr);
        const std::string actionName = action->text().toStdString();
        QList<QMenu *> path;
        std::function<bool(QMenu *)> holds = [&](QMenu *menu) {
            for (QAction *entry : menu->actions())
                if (entry == action || (entry->menu() && holds(entry->menu()))) {
                    path.prepend(menu);
                    return true;
                }
            return false;
        };
        QMenuBar *bar = basic->menuBar();
        for (QAction *top : bar->actions())
            if (top->menu() && holds(top->menu()))
                break;
        ASSERT_FALSE(path.isEmpty()) << actionName << " is in no menu of the menu bar";
        // A menu shows its entries as they are when it opens (the multiview menu fills itself then).
        path.first()->menuAction()->hover();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return path.first()->isVisible(); }, 10000));
        for (qsizetype i = 1; i < path.size(); ++i) {
            QTest::mouseClick(path[i - 1], Qt::LeftButton, {},
                              path[i - 1]->actionGeometry(path[i]->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return path[i]->isVisible(); }, 10000));
        }
        const QRect place = path.last()->actionGeometry(action);
        ASSERT_TRUE(action->isEnabled()) << actionName;
        QTest::mouseClick(path.last(), Qt::LeftButton, {}, place.center());
    }

    void clickSideBar(WindowConfigEnum::FeatureId id)
    {
        QAbstractButton *button = frame->sideBarButton(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisible()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A button of a dock's title bar, by its object name.
    void clickDockButton(QDockWidget *dock, const char *name)
    {
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : dock->findChildren<QAbstractButton *>(QLatin1String(name)))
            if (candidate->isVisible())
                button = candidate;
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    Opening menuEntry(const char *window, const char *action, const char *className = nullptr,
                      std::function<void(QWidget *)> within = {})
    {
        return {QLatin1String(window), [this, action] { chooseFromMenuBar(action); }, className, within};
    }

    Opening menuText(const char *window, const char *key, const char *className = nullptr)
    {
        return {QLatin1String(window), [this, key] { chooseFromMenuBar(menuBarEntry(key)); }, className};
    }

    Opening sideBar(const char *window, WindowConfigEnum::FeatureId id, const char *className = nullptr)
    {
        return {QLatin1String(window), [this, id] { clickSideBar(id); }, className};
    }

    // Each page of the settings dialog, chosen in its list as a user does.
    std::function<void(QWidget *)> everySettingsPage()
    {
        return [this](QWidget *window) {
            auto *list = window->findChild<QListWidget *>(QStringLiteral("listWidget"));
            ASSERT_NE(list, nullptr);
            for (int page = 1; page < list->count(); ++page) {
                if (list->isRowHidden(page))
                    continue;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(page)).center());
                const QString name = QStringLiteral("Settings ") + list->item(page)->text();
                check(name, window, vex::test::visibleWindows());
                settingsPages << name;
            }
        };
    }

    // The product's style sheets and style, the bundle's source kinds and the main frame at its first size on a
    // 1920 x 1080 screen, as the program starts; the plain look comes back when the case ends.
    void lookAsAFirstStart()
    {
        // A module opens once per program.
        static bool modulesOpen = false;
        for (const char *module :
             {"rir-capture", "rir-browser", "rir-ffmpeg-media", "rir-slideshow", "rir-text", "vexil-sticker-source",
              "vexil-timer-source", "vexil-music-source", "vexil-backdrop-source"})
            ASSERT_TRUE(modulesOpen || vex::test::openBundleModule(module)) << module;
        modulesOpen = true;
        vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
        const QString plainStyle = QApplication::style()->name();
        QApplication::setStyle(new VEXStyle);
        plainLook = [plainStyle] {
            qApp->setStyleSheet(QString());
            QApplication::setStyle(plainStyle);
        };
        frame->setGeometry(QRect(QPoint(160, 72), QSize(1600, 964)));
        QTest::qWait(300);
        basic->on_resetDocks_triggered(true);
        QTest::qWait(500);
    }
    std::function<void()> plainLook;

    UrlSink urlSink;
    QList<QPointer<QWidget>> atStart;
    QMap<QString, QStringList> findings;
    QStringList settingsPages;
    QStringList alertWindows;
    QString sweeping = QStringLiteral("Main window");
};

} // namespace

// The edge check on a page of its own: a group flush with the page's edge among indented ones is found, at the
// left and at the top; a page whose groups all start at the edge, and narrow controls side by side, are not.
TEST(EveryWindowChecks, AGroupFlushWithItsPageAmongIndentedOnesIsFound)
{
    struct Case
    {
        QList<int> lefts; // of three wide groups, top to bottom
        int found;
    };
    // The page has no top margin: with a mix, its first group touches the top edge as well.
    const Case cases[] = {{{0, 9, 9}, 2}, {{9, 9, 9}, 0}, {{0, 0, 0}, 0}, {{9, 0, 9}, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lefts));
        QWidget window;
        window.resize(400, 300);
        auto *stack = new QStackedWidget(&window);
        stack->setGeometry(0, 0, 400, 300);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QGroupBox *> groups;
        for (int left : c.lefts) {
            auto *group = new QGroupBox(QStringLiteral("Group"), page);
            auto *row = new QHBoxLayout;
            row->setContentsMargins(left, 0, 0, 0);
            row->addWidget(group);
            layout->addLayout(row);
            groups << group;
        }
        // Narrow check boxes side by side: a row of their own, never a finding.
        auto *boxes = new QWidget(page);
        auto *boxRow = new QHBoxLayout(boxes);
        for (int i = 0; i < 3; ++i)
            boxRow->addWidget(new QCheckBox(QStringLiteral("Track"), boxes));
        layout->addWidget(boxes);
        stack->addWidget(page);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList found = edgeFaults(&window);
        EXPECT_EQ(found.count(), c.found) << found.join('\n').toStdString();
    }
}

TEST_F(EveryWindow, TheMainWindowWithItsDocksAndBars)
{
    noteTheStart(QStringLiteral("Main window"));
    expectNoFaults({QStringLiteral("Main window")});
}

TEST_F(EveryWindow, TheMenuBarsWindows)
{
    offerTheBundlesLicencePage();
    noteTheStart(QStringLiteral("Main window"));
    sweepAll({
        menuEntry("Settings General", "action_Settings", "RIRBasicSettings", everySettingsPage()),
        menuEntry("Remux Recordings", "actionRemux", "RIRRemux"),
        menuEntry("Laboratory", "actionLaboratory", "VEXLaboratory"),
        menuEntry("Scene Collection Manager", "actionSceneCollectionManagement", "VEXSceneCollectionView"),
        menuEntry("Advanced Audio Properties", "actionAdvAudioProperties", "RIRBasicAdvAudio"),
        menuEntry("Stats", "stats", "VEXBasicStatusPanel"),
        menuEntry("About", "actionShowAbout", "VEXAboutView"),
        menuEntry("Open-source licences", "actionHelpOpenSource", "VEXOpenSourceView",
                  [this](QWidget *window) {
                      // The policy library's licence page fills the list.
                      auto *view = qobject_cast<VEXOpenSourceView *>(window);
                      if (view && (view->pagePath().isEmpty() || !QFileInfo::exists(view->pagePath())))
                          report(QStringLiteral("Open-source licences"),
                                 QStringLiteral("the licence list is empty: the policy library has no licence page"));
                  }),
        menuEntry("Contact Us", "actionContactUs", "VEXContactView"),
        menuEntry("Capture Permissions", "actionShowMacPermissions", "RIRPermissions"),
        // The View menu's Multiview > Windowed, which the window's full start adds to the menu.
        {QStringLiteral("Multiview"), [this] { basic->OpenMultiviewWindow(); }},
    });
}

TEST_F(EveryWindow, TheSideBarsWindows)
{
    noteTheStart(QStringLiteral("Main window"));
    sweepAll({
        sideBar("GIF Stickers", WindowConfigEnum::GiphyStickersConfig, "VEXGiphyStickerView"),
        sideBar("Background Music", WindowConfigEnum::BgmConfig, "VEXBackgroundMusicView"),
        sideBar("Stickers", WindowConfigEnum::VexilStickerConfig, "VEXVexilSticker"),
        sideBar("Scene Templates", WindowConfigEnum::SceneTemplateConfig, "VEXSceneTemplateContainer"),
        sideBar("Remote Control", WindowConfigEnum::RemoteControlConfig, "VEXRemoteControlConfigView"),
        {QStringLiteral("Launch Wizard"), [this] { basic->wakeLaunchWizard(); }, "VEXLaunchWizardView",
         [this](QWidget *window) {
             // With no crash notice on screen, the note under the check box tells of no stop as a fact.
             auto *alert = window->findChild<QWidget *>(QStringLiteral("alertView"));
             auto *tips = window->findChild<QLabel *>(QStringLiteral("tipsLabel"));
             if (tips && (!alert || !alert->isVisible()) &&
                 tips->text().contains(QLatin1String("If the studio stopped")))
                 report(QStringLiteral("Launch Wizard"),
                        QStringLiteral("the note tells of a stop though nothing stopped: ") + tips->text());
         }},
    });
}

// The windows as a first start shows them: the product's style sheets and style loaded and the main frame at its
// first size on a 1920 x 1080 screen, where a list sized for the plain style shows a scroll bar with nothing to
// scroll.
TEST_F(EveryWindow, TheWindowsOfAFirstStartInTheProductsStyle)
{
    ASSERT_NO_FATAL_FAILURE(lookAsAFirstStart());
    noteTheStart(QStringLiteral("Main window"));
    sweepAll({
        menuEntry("Capture Permissions", "actionShowMacPermissions", "RIRPermissions"),
        {QStringLiteral("Add a source"), [this] { clickDockButton(basic->Ui()->sourcesDock, "addSourceBtn"); }},
        menuEntry("Settings General", "action_Settings", "RIRBasicSettings", everySettingsPage()),
    });
    expectNoFaults({QStringLiteral("Main window")});
}

// Settings > Output at a first start: the page opens at its top, the service row first (flush with the page's
// top edge, as its form has no top margin); the warning about "Same as stream" stands under the page's scroll
// area, so the Recording Quality row it warns about shows whole above it once the page is scrolled down.
TEST_F(EveryWindow, TheOutputPageOpensAtItsTopAndItsWarningCoversNoRow)
{
    ASSERT_NO_FATAL_FAILURE(lookAsAFirstStart());
    bool looked = false;
    sweep(menuEntry("Settings", "action_Settings", "RIRBasicSettings", [&](QWidget *settings) {
        looked = true;
        auto *pages = settings->findChild<QListWidget *>(QStringLiteral("listWidget"));
        ASSERT_NE(pages, nullptr);
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(1)).center());
        auto *scroll = settings->findChild<QScrollArea *>(QStringLiteral("simpleOutScroll"));
        auto *service = settings->findChild<QWidget *>(QStringLiteral("service"));
        auto *quality = settings->findChild<QWidget *>(QStringLiteral("simpleOutRecQuality"));
        auto *warning = settings->findChild<QWidget *>(QStringLiteral("alertMessageFrame"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return scroll && scroll->isVisible() && warning && warning->isVisible(); }, 5000));
        ASSERT_TRUE(service && quality);
        QTest::qWait(300);
        screenshot("every_window_output_page_at_open");
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "the page opens at its top";
        auto *page = settings->findChild<QWidget *>(QStringLiteral("outputPage"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(service->mapTo(page, QPoint(0, 0)).y(), 0) << "the service row is the page's first";
        // Scrolled to the end, the quality row lies wholly inside the scroll area, and the scroll area ends above
        // the warning.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::qWait(300);
        screenshot("every_window_output_page_scrolled");
        const int viewportBottom = scroll->viewport()->mapToGlobal(QPoint(0, scroll->viewport()->height())).y();
        const int qualityBottom = quality->mapToGlobal(QPoint(0, quality->height())).y();
        const int warningTop = warning->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_LE(qualityBottom, viewportBottom);
        EXPECT_LE(viewportBottom, warningTop) << "the warning starts below the page";
    }));
    EXPECT_TRUE(looked) << "Settings opened";
}

// Every link of the Help menu, of the side bar's help pop-up and of the side bar, clicked on a machine with no
// web browser: each click either opens a window or says in an alert why nothing opens, naming the address; on
// the default run (the local services and the deployment they write) every address named answers with a page.
TEST_F(EveryWindow, TheHelpAndSideBarLinksSayWhyNothingOpensWithoutABrowser)
{
    noteTheStart(QStringLiteral("Main window"));
    // The default run: the local services, and the addresses of the deployment they write.
    QTemporaryDir state;
    vex::localsvc::LocalServicesOptions options;
    options.bundle = vex_get_bundle_dir();
    options.stateFolder = state.filePath(QStringLiteral("state"));
    options.deploymentFile = state.filePath(QStringLiteral("deployment.json"));
    options.ingest = options.broker = options.relays = options.showcase = false;
    options.passwordIterations = 1000;
    vex::localsvc::LocalServices local(options);
    QString error;
    ASSERT_TRUE(local.start(&error)) << error.toStdString();
    qputenv("VEXIL_DEPLOYMENT_FILE", options.deploymentFile.toUtf8());
    vex_deployment_reload();
    VEXSyncServerManager::instance()->resetParsedValues();
    const auto fixtureDeployment = qScopeGuard([this] {
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        VEXSyncServerManager::instance()->resetParsedValues();
    });
    QNetworkAccessManager network;
    // The status and the first words of what the address answers.
    auto answerOf = [&network](const QString &address) {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(address)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll().left(80);
        reply->deleteLater();
        return std::make_pair(status, QString::fromUtf8(body));
    };
    QStringList unanswered;
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // No browser: the desktop finds no program for an address on an empty search path.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    QStringList said;
    // An address the notice names stays whole on its line.
    QStringList broken;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        QTimer::singleShot(200, box, [box, &broken] {
            broken << brokenWordFaults(box);
            box->reject();
        });
    });
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        VEXAlertView::setRunHook({});
    });
    // The entry, and how a user clicks it.
    std::vector<std::pair<QString, std::function<void()>>> links;
    Ui_RIRBasic *form = basic->Ui();
    for (QAction *action : {form->actionUserGuide, form->actionHelpPortal, form->actionWebsite, form->actionVexilPolicy,
                            form->actionVexilDiscord})
        links.emplace_back(QStringLiteral("Help > ") + action->text().remove(QLatin1Char('&')),
                           [this, action] { chooseFromMenuBar(action); });
    auto *helpList = frame->findChild<QListWidget *>(QStringLiteral("helpListWidget"));
    auto *help = frame->findChild<QPushButton *>(QStringLiteral("help"));
    ASSERT_TRUE(helpList && help);
    // The pop-up's user guide, FAQ and website entries (the others open windows of their own).
    for (int row = 0; row < 3; ++row)
        links.emplace_back(QStringLiteral("side bar help pop-up row %1").arg(row), [this, helpList, help, row] {
            QTimer::singleShot(300, helpList, [helpList, row] {
                QTest::mouseClick(helpList->viewport(), Qt::LeftButton, {},
                                  helpList->visualItemRect(helpList->item(row)).center());
            });
            QTest::mouseClick(help, Qt::LeftButton);
        });
    auto *community = frame->findChild<QPushButton *>(QStringLiteral("discordBtn"));
    ASSERT_NE(community, nullptr);
    links.emplace_back(QStringLiteral("side bar Community"),
                       [community] { QTest::mouseClick(community, Qt::LeftButton); });

    QStringList silent;
    for (const auto &[name, click] : links) {
        SCOPED_TRACE(name.toStdString());
        said.clear();
        const QList<QPointer<QWidget>> before = vex::test::visibleWindows();
        click();
        const bool answered = QTest::qWaitFor(
            [&] {
                if (!said.isEmpty())
                    return true;
                for (QWidget *window : vex::test::newWindows(before))
                    if (!qobject_cast<QMenu *>(window))
                        return true;
                return false;
            },
            3000);
        if (!answered) {
            silent << name;
        } else if (!said.isEmpty()) {
            EXPECT_TRUE(said.first().contains(QStringLiteral("://")))
                << "the address is named: " << said.first().toStdString();
            const QRegularExpressionMatch address =
                QRegularExpression(QStringLiteral("[a-z]+://\\S+")).match(said.first());
            if (address.hasMatch()) {
                const auto [status, body] = answerOf(address.captured(0));
                std::fprintf(stderr, "every window: %s names %s, which answers %d\n", qPrintable(name),
                             qPrintable(address.captured(0)), status);
                if (status != 200)
                    unanswered
                        << QStringLiteral("%1: %2 answers %3 %4").arg(name, address.captured(0)).arg(status).arg(body);
            }
        }
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    EXPECT_TRUE(broken.isEmpty()) << "a notice breaks a word inside itself:\n  " << broken.join("\n  ").toStdString();
    EXPECT_TRUE(silent.isEmpty()) << "a click that neither opens anything nor says why:\n  "
                                  << silent.join("\n  ").toStdString();
    EXPECT_TRUE(unanswered.isEmpty()) << "an address handed to the user that does not answer on the default run:\n  "
                                      << unanswered.join("\n  ").toStdString();
}

TEST_F(EveryWindow, TheDockButtonsAndSourceWindows)
{
    noteTheStart(QStringLiteral("Main window"));
    SourceTree *list = basic->Ui()->sources;
    auto sourceRow = [list] { return list->indexWidget(list->model()->index(0, 0)); };
    sweepAll({
        {QStringLiteral("Add a source"), [this] { clickDockButton(basic->Ui()->sourcesDock, "addSourceBtn"); }},
        {QStringLiteral("Scene switch effect"),
         [this] { clickDockButton(basic->Ui()->scenesDock, "switchEffectBtn"); }},
        {QStringLiteral("Advanced Audio Properties from the mixer"),
         [this] { clickDockButton(basic->Ui()->mixerDock, "audioAdvanced"); }},
        {QStringLiteral("Properties of a source"),
         [sourceRow] {
             QWidget *row = sourceRow();
             ASSERT_NE(row, nullptr);
             QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
         }},
        {QStringLiteral("Filters"),
         [this, list] {
             const QRect rect = list->visualRect(list->model()->index(0, 0));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
             basic->UpdateContextBar(true);
             QTest::mouseClick(basic->Ui()->sourceFiltersButton, Qt::LeftButton);
         }},
    });
}

#include "product_every_window_test.moc"
