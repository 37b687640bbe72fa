// The product window's add-source dialog with the real capture and product modules
// and a few kinds of this test: the kinds in their columns and order, each once with
// its icon, the description pane of a choice, the guide link, and OK adding the
// chosen kind while Cancel adds nothing.
#include "product-window-fixture.h"

#include <VEXAddSourceItem.h>
#include <VEXAddSourceView.h>
#include <VEXSourceTypeList.h>
#include <main-window-text.h>

#include <RIRBasicSourceSelect.h>
#include <VEXDialogButtonBox.h>
#include <VEXRadioButton.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <QBuffer>
#include <QImageReader>
#include <QFile>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using vex::test::openBundleModule;

// The English text of a locale key, as the bundle's English locale file gives it (empty when it has none).
QString englishText(const QString &key)
{
    // Reads the file in the source tree, not the texts the running program has loaded, so a key
    // missing from the English locale shows up here whatever language is active.
    QFile file(QStringLiteral(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The prefix takes in the equals sign and the opening quote, so a key that is the beginning of
    // a longer key does not match that longer one.
    const QByteArray prefix = key.toUtf8() + "=\"";
    // For the key OK and the line OK="Fine", the prefix is the four characters OK=" and mid()
    // leaves Fine", from which chopped(1) drops the closing quote. trimmed() also removes a
    // carriage return, which would otherwise hide that quote. The first matching line wins.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(prefix) && line.trimmed().endsWith('"'))
            return QString::fromUtf8(line.trimmed().mid(prefix.size()).chopped(1));
    return {};
}

class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Registers a minimal video input kind. The display name travels as type_data and get_name hands
// the same pointer back, so name must stay valid as long as the kind is registered; the callers
// here pass string literals.
void registerKind(const char *id, const char *name, uint32_t flags, uint32_t icon)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO | flags;
    info.type_data = const_cast<char *>(name);
    info.get_name = [](void *data) { return static_cast<const char *>(data); };
    // The source's data is just a heap int that stands for an instance. destroy casts back to the
    // same type before deleting, so the two lambdas must change together.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 64u; };
    info.get_height = [](void *) { return 36u; };
    // The parameter is a plain integer so that the product's own values, such as
    // VEX_ICON_TYPE_CHAT, go through the same path as the RIR_ICON_TYPE ones.
    info.icon_type = rir_icon_type(icon);
    rir_register_source(&info);
}

class ProductAddSource : public vex::test::ProductWindowFixture
{
protected:
    // Runs once for the whole suite, after the base fixture has set up the program. An ASSERT that
    // fails here returns at once, so the kinds further down are then not registered. The kinds are
    // shared by the tests of this fixture, which count on their ids and names.
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(openBundleModule("rir-capture"));
        ASSERT_TRUE(openBundleModule("vexil-timer-source"));
        ASSERT_TRUE(openBundleModule("vexil-sticker-source"));
        registerKind("x_test_source", "Test Kind", 0, RIR_ICON_TYPE_CUSTOM);
        // Like x_test_source this has no flags and a custom icon, only another id and name, yet
        // the tests expect it in the product column and x_test_source in the general one.
        registerKind("x_test_vexil_widget", "Test Widget", 0, RIR_ICON_TYPE_CUSTOM);
        registerKind("x_test_old_source", "Old Test Kind", RIR_SOURCE_DEPRECATED, RIR_ICON_TYPE_CUSTOM);
        registerKind("x_test_spout", "Shared Picture", 0, VEX_ICON_TYPE_SPOUT2);
        registerKind("vexil_chatv2_source", "Chat Widget", 0, VEX_ICON_TYPE_CHAT);
        registerKind("vexil_chat_source", "Old Chat", 0, VEX_ICON_TYPE_CHAT);
    }

    // A test can leave a properties window open, as the camera test does when Escape fails to
    // close it. It is closed while the main window still exists, before the base class tears
    // things down.
    void TearDown() override
    {
        if (basic && basic->GetPropertiesWindow())
            basic->GetPropertiesWindow()->close();
        ProductWindowFixture::TearDown();
    }

    // Runs the add-source action; step gets the open dialog and answers it.
    void runDialog(const std::function<void(VEXAddSourceView *)> &step)
    {
        int seen = 0;
        // The answer has to be armed before the action is triggered: the dialog is modal, so
        // trigger() returns only once it has ended, and step runs inside that call.
        vex::test::answerNextModal<VEXAddSourceView>(
            [&](VEXAddSourceView *view) {
                QTest::qWait(50);
                step(view);
                // An ASSERT that fails inside step leaves only that lambda, with the dialog still
                // open. Ending it here with 0 lets trigger() return instead of hanging the test.
                if (view->isVisible())
                    view->done(0);
            },
            &seen);
        basic->findChild<QAction *>(QStringLiteral("actionAddSource"))->trigger();
        // Catches the case where no dialog came up, in which step and all its checks would be
        // passed over without a word.
        EXPECT_EQ(seen, 1);
    }

    // Gives a column's entries from top to bottom, in layout order rather than the order of
    // creation. Spacers have no widget and are skipped by the cast; an unknown layout name gives
    // an empty list.
    static QList<VEXAddSourceItem *> column(VEXAddSourceView *view, const char *layoutName)
    {
        QList<VEXAddSourceItem *> items;
        auto *layout = view->findChild<QVBoxLayout *>(QLatin1String(layoutName));
        for (int i = 0; layout && i < layout->count(); ++i)
            if (auto *item = qobject_cast<VEXAddSourceItem *>(layout->itemAt(i)->widget()))
                items.append(item);
        return items;
    }

    static QStringList ids(const QList<VEXAddSourceItem *> &items)
    {
        QStringList list;
        for (VEXAddSourceItem *item : items)
            list.append(item->itemId());
        return list;
    }

    // Looks through the whole dialog, so the caller need not know the column of a kind. Returns
    // null when the kind is not offered.
    static VEXAddSourceItem *entry(VEXAddSourceView *view, const QString &id)
    {
        for (auto *item : view->findChildren<VEXAddSourceItem *>())
            if (item->itemId() == id)
                return item;
        return nullptr;
    }

    static QLabel *label(VEXAddSourceView *view, const char *name)
    {
        return view->findChild<QLabel *>(QLatin1String(name));
    }

    // The room under the description pane, which changes with the illustration: the tests expect
    // 170 with the 100 by 100 picture and 150 with the 280 by 140 animation.
    static int descBottom(VEXAddSourceView *view)
    {
        return view->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_4"))->contentsMargins().bottom();
    }

    // Counts the items of a kind in the current scene, which is how the tests tell whether a
    // dialog really added something.
    int itemsOfKind(const char *kind)
    {
        int count = 0;
        // The enumeration takes a plain function pointer, so its lambda cannot capture; the wanted
        // kind and the counter reach it through this struct as the param pointer.
        struct Walk
        {
            const char *kind;
            int *count;
        } walk{kind, &count};
        // The temporary returned by GetCurrentSceneSource() lives until the end of this whole
        // statement, so the scene is held during the walk. Storing only the pointer from Get()
        // beforehand would lose that hold.
        rir_scene_enum_items(
            rir_scene_from_source(basic->GetCurrentSceneSource().Get()),
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                auto *w = static_cast<Walk *>(param);
                // The unversioned id is compared, so an item whose kind carries a version in its
                // full id still counts under the plain name.
                if (strcmp(rir_source_get_unversioned_id(rir_sceneitem_get_source(item)), w->kind) == 0)
                    ++*w->count;
                // True asks for the next item; false would stop the walk at the first one.
                return true;
            },
            &walk);
        return count;
    }
};

// The dialog's own texts in the translation of its context, as a translator of the program's
// language gives them.
class AddSourceTexts : public QTranslator
{
public:
    // Wraps the key in brackets for the dialog's context, so "OK" becomes "[OK]" and a text that
    // did not pass through the translator stands out. For other contexts the null string makes Qt
    // go on to the next translator.
    QString translate(const char *context, const char *key, const char *, int) const override
    {
        return qstrcmp(context, "VEXAddSourceView") == 0 ? QStringLiteral("[%1]").arg(QLatin1String(key)) : QString();
    }
    // A QTranslator that has loaded no file counts as empty, and installTranslator() reports an
    // empty one as failed. This one makes its texts in code, so it must say that it has some.
    bool isEmpty() const override { return false; }
};

TEST_F(ProductAddSource, TheFormsTextsComeThroughTheTranslatorOfTheDialog)
{
    AddSourceTexts texts;
    QCoreApplication::installTranslator(&texts);
    // Declared after texts, so it runs first on leaving the test: the translator is taken out of
    // the application before it is destroyed, even when a check returns early.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&texts); });
    runDialog([](VEXAddSourceView *view) {
        EXPECT_EQ(label(view, "label_baseTitle")->text(), "[sourceMenu.base.title]");
        EXPECT_EQ(label(view, "label_vexilTitle")->text(), "[sourceMenu.vexil.title]");
        EXPECT_EQ(view->findChild<QToolButton *>(QStringLiteral("buttonTip"))->text(), "[source.link]");
        EXPECT_EQ(view->findChild<QPushButton *>(QStringLiteral("buttonOK"))->text(), "[OK]");
        EXPECT_EQ(view->findChild<QPushButton *>(QStringLiteral("buttonCancel"))->text(), "[cancel]");
        // The window's title is the program's text of its own key.
        EXPECT_EQ(view->windowTitle(), QTStr("sourceMenu.view.title"));
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add-source-translated-texts"));
    });
}

TEST_F(ProductAddSource, KindsAreListedOnceInTheirColumnsWithIcons)
{
    runDialog([](VEXAddSourceView *view) {
        const QList<VEXAddSourceItem *> left = column(view, "verticalLayout_baseSource");
        const QList<VEXAddSourceItem *> middle = column(view, "verticalLayout_vexilSource");
        const QStringList leftIds = ids(left);
        const QStringList middleIds = ids(middle);
        // A failure returns from this lambda only; runDialog then closes the dialog.
        ASSERT_GT(leftIds.size(), 7);
        // The two screen kinds are the sixth and seventh general entries.
        EXPECT_EQ(leftIds.value(5), "display_capture") << leftIds.join(' ').toStdString();
        EXPECT_EQ(leftIds.value(6), "vexil_region_source");
        EXPECT_TRUE(leftIds.contains("scene"));
        EXPECT_TRUE(leftIds.contains("color_source"));
        // A kind the list does not know: general kinds before "group", product kinds after the preset ones.
        EXPECT_EQ(leftIds.last(), "group");
        EXPECT_LT(leftIds.indexOf("x_test_source"), leftIds.indexOf("group"));
        // This check also proves that the kind is there at all. indexOf() gives -1 for a missing
        // entry, which would satisfy the "before group" check but can never be greater than the
        // index of "scene".
        EXPECT_GT(leftIds.indexOf("x_test_source"), leftIds.indexOf("scene"));
        EXPECT_EQ(middleIds.value(0), "vexil_chatv2_source") << middleIds.join(' ').toStdString();
        EXPECT_TRUE(middleIds.contains("vexil_timer_source"));
        EXPECT_TRUE(middleIds.contains("vexil_sticker_source"));
        EXPECT_EQ(middleIds.last(), "x_test_vexil_widget");
        // Deprecated kinds, the legacy chat and the sponsor without a Tavik channel are not offered.
        for (const char *absent : {"x_test_old_source", "vexil_chat_source", "vexil_tavik_sponsor", "av_capture_input"})
            EXPECT_FALSE(leftIds.contains(absent) || middleIds.contains(absent)) << absent;

        // One entry per kind, each with its icon.
        QSet<QString> names;
        // Names are compared across both columns together, because two different ids with the same
        // text would look like a duplicate to the user.
        for (VEXAddSourceItem *item : left + middle) {
            EXPECT_FALSE(names.contains(item->itemDisplayName())) << item->itemDisplayName().toStdString();
            names.insert(item->itemDisplayName());
            auto *icon = item->findChild<QLabel *>(QStringLiteral("label_icon"));
            EXPECT_FALSE(icon->pixmap().isNull()) << item->itemId().toStdString();
            EXPECT_FALSE(item->findChild<QLabel *>(QStringLiteral("label_status"))->isVisible());
        }
        EXPECT_EQ(entry(view, "scene")->itemDisplayName(), QTStr("Basic.Scene"));

        // Cancel comes before OK in the button row.
        auto *cancel = view->findChild<QPushButton *>(QStringLiteral("buttonCancel"));
        auto *ok = view->findChild<QPushButton *>(QStringLiteral("buttonOK"));
        // Global positions are compared because x() is relative to the parent widget, and the two
        // buttons need not share one.
        EXPECT_LT(cancel->mapToGlobal(QPoint()).x(), ok->mapToGlobal(QPoint()).x());

        // Before a choice: OK disabled and the default description with its picture.
        EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("buttonOK"))->isEnabled());
        EXPECT_EQ(label(view, "label_descTitle")->text(), QTStr("sourceMenu.default.item.title"));
        EXPECT_EQ(label(view, "label_descContent")->text(), QTStr("sourceMenu.default.item.desc"));
        QLabel *picture = label(view, "label_descPic");
        EXPECT_EQ(picture->size(), QSize(100, 100));
        EXPECT_EQ(descBottom(view), 170);
        // Retried for a while rather than checked once, since the picture may be set only after
        // the dialog has opened.
        QTRY_VERIFY(!picture->pixmap().isNull());
        // repaint() draws at once instead of queueing an update, so the screenshot below has the
        // button's current look.
        view->findChild<QPushButton *>(QStringLiteral("buttonOK"))->repaint();
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_dialog"));
    });
}

TEST_F(ProductAddSource, AScrollMovesTheHoverFrameToTheEntryUnderThePointer)
{
    // Enough general kinds for the left column to scroll.
    for (const char *id : {"x_more_a", "x_more_b", "x_more_c", "x_more_d", "x_more_e", "x_more_f", "x_more_g"})
        registerKind(id, id, 0, RIR_ICON_TYPE_CUSTOM);
    runDialog([](VEXAddSourceView *view) {
        auto *area = view->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
        ASSERT_NE(area, nullptr);
        // The scroll range becomes positive only once the layout is done and the entries are
        // taller than the view. Without a range the wheel event below would move nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return area->verticalScrollBar()->maximum() > 0; }, 5000))
            << "the left column does not scroll";
        VEXAddSourceItem *colour = entry(view, "color_source");
        ASSERT_NE(colour, nullptr);
        // Kept in screen coordinates: the pointer stays at this spot while the entries move
        // beneath it, so the same point later finds a different entry.
        const QPoint pointer = colour->mapToGlobal(colour->rect().center());
        QCursor::setPos(pointer);
        // The hover state has to be on this entry first; otherwise its absence after the scroll
        // would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return colour->testAttribute(Qt::WA_UnderMouse); }, 5000))
            << "the pointer never reached the entry";

        // The wheel scrolls the list under the still pointer.
        QWheelEvent wheel(area->viewport()->mapFromGlobal(QPointF(pointer)), QPointF(pointer), QPoint(),
                          QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        ASSERT_GT(area->verticalScrollBar()->value(), 0);
        QWidget *under = nullptr;
        // widgetAt() gives the innermost widget, such as a label inside an entry, so the loop
        // climbs the parents until it meets an entry or runs out. The wait ends when that entry is
        // no longer the colour one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                under = QApplication::widgetAt(pointer);
                while (under && !qobject_cast<VEXAddSourceItem *>(under))
                    under = under->parentWidget();
                return under && under != colour;
            },
            5000));
        // The entry's position changes with the scroll, but the enter and leave events may follow
        // later; this gives them time to arrive before the hover attributes are read.
        QTest::qWait(200);
        EXPECT_FALSE(colour->testAttribute(Qt::WA_UnderMouse)) << "the hover frame stayed on the colour entry";
        EXPECT_TRUE(under->testAttribute(Qt::WA_UnderMouse)) << "the entry under the pointer shows no hover frame";
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_scrolled"));
    });
}

TEST_F(ProductAddSource, AChoiceShowsItsDescriptionPictureAndGuide)
{
    OpenedUrls catcher;
    QList<QUrl> &opened = catcher.urls;
    // Both schemes are caught, so a click on the guide link ends up in the list whichever one the
    // address uses, and no browser is started by the test.
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    runDialog([&](VEXAddSourceView *view) {
        auto *ok = view->findChild<QPushButton *>(QStringLiteral("buttonOK"));
        auto *tip = view->findChild<QToolButton *>(QStringLiteral("buttonTip"));
        QLabel *picture = label(view, "label_descPic");
        QLabel *animation = label(view, "label_descGif");

        // One choice and what the pane must show for it. descKey is the middle part of the text
        // key: "timer" stands for sourceMenu.timer.item.desc.
        struct Case
        {
            const char *id;
            const char *descKey;
            bool animated;
            const char *file;
            QSize size;
            int bottom;
        };
        const Case cases[] = {
            {"display_capture", "monitorFull", false, "ic-addsource-monitor.svg", {100, 100}, 170},
            {"vexil_region_source", "monitorPart", false, "ic-addsource-monitor.svg", {100, 100}, 170},
            {"vexil_chatv2_source", "chat", true, "chat_en.png", {280, 140}, 150},
            {"vexil_timer_source", "timer", true, "timer.png", {280, 140}, 150},
            {"vexil_sticker_reaction", "vexilsticker", true, "vexilsticker.png", {280, 140}, 150},
        };
        // The rows are clicked one after the other in the same dialog, so each also checks that
        // the traces of the choice before it are gone. Going from the second row to the third, the
        // still picture must give way to the animation.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.id);
            VEXAddSourceItem *item = entry(view, c.id);
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(item, Qt::LeftButton);
            EXPECT_TRUE(item->isChecked());
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_EQ(view->selectSourceId(), c.id);
            EXPECT_EQ(label(view, "label_descTitle")->text(), item->itemDisplayName());
            EXPECT_EQ(label(view, "label_descContent")->text(),
                      QTStr(QStringLiteral("sourceMenu.%1.item.desc").arg(c.descKey).toUtf8().constData()));
            EXPECT_EQ(item->findChild<QLabel *>(QStringLiteral("label_text"))->property("select").toBool(), true);
            EXPECT_EQ(descBottom(view), c.bottom);
            EXPECT_FALSE(tip->isVisible());
            if (c.animated) {
                EXPECT_TRUE(animation->isVisible());
                EXPECT_FALSE(picture->isVisible());
                EXPECT_EQ(animation->size(), c.size);
                ASSERT_NE(animation->movie(), nullptr);
                // Only the end of the name is compared, so the folder the picture comes from may
                // change without touching the table.
                EXPECT_TRUE(animation->movie()->fileName().endsWith(QLatin1String(c.file)))
                    << animation->movie()->fileName().toStdString();
                EXPECT_TRUE(animation->movie()->isValid());
                // The animated PNG plays: more than one frame, shown one after the other.
                if (QByteArray(c.file).endsWith(".png")) {
                    EXPECT_EQ(animation->movie()->format(), "APNG");
                    EXPECT_GT(animation->movie()->frameCount(), 1);
                    // Remembers the current frame and waits for a different one. The timer
                    // picture, for instance, has frames of 125 ms, so five seconds leave ample
                    // room for a change even on a slow machine.
                    const int first = animation->movie()->currentFrameNumber();
                    EXPECT_TRUE(
                        QTest::qWaitFor([&] { return animation->movie()->currentFrameNumber() != first; }, 5000))
                        << "the illustration stands still";
                }
            } else {
                EXPECT_FALSE(animation->isVisible());
                EXPECT_EQ(picture->size(), c.size);
                QTRY_VERIFY(!picture->pixmap().isNull());
            }
        }
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_animated_choice"));

        // The shared-picture kind offers its guide, opened with the desktop's handler.
        QTest::mouseClick(entry(view, "x_test_spout"), Qt::LeftButton);
        EXPECT_TRUE(tip->isVisible());
        QTest::mouseClick(tip, Qt::LeftButton);
        // Exactly one link: none would make first() below invalid, and two would mean that a
        // single click opened the guide twice.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), QUrl(host("userGuide") + "/en/source/spout2"));
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_guide"));
        // Choosing a kind without a guide must take the link away again, not leave the one of the
        // kind before.
        QTest::mouseClick(entry(view, "color_source"), Qt::LeftButton);
        EXPECT_FALSE(tip->isVisible());

        // Cancel ends the dialog with 0.
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("buttonCancel")), Qt::LeftButton);
        // The dialog is already closed at this point, so runDialog leaves it alone and the result
        // checked below is the one Cancel set.
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(view->result(), 0);
    });
    EXPECT_EQ(itemsOfKind("x_test_spout"), 0);
    // The scene holds one colour item of its own. That kind was the last one chosen before Cancel,
    // so a count of 2 would mean that Cancel had added it.
    EXPECT_EQ(itemsOfKind("color_source"), 1);
}

// OK hands the chosen kind to the main window, whose name dialog (the product's
// frameless dialog) proposes the kind's name; cancelling it adds nothing.
TEST_F(ProductAddSource, OkHandsTheChosenKindToTheNameDialog)
{
    // These live in the test body, not in the step, because the answer to the name dialog writes
    // to them by reference and may run after the step has returned.
    int named = 0;
    QString proposed;
    bool frameless = false;
    runDialog([&](VEXAddSourceView *view) {
        // Armed before OK is clicked. The name dialog is modal as well, and with nobody to answer
        // it the test would wait in it.
        vex::test::answerNextModal<RIRBasicSourceSelect>(
            [&](RIRBasicSourceSelect *select) {
                proposed = select->sourceName->text();
                // Being of the product's dialog class is not enough: the button box must also sit
                // inside the content area that this class provides.
                frameless = qobject_cast<VEXDialogView *>(select) != nullptr &&
                            select->content()->isAncestorOf(select->buttonBox);
                vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_name"));
                select->buttonBox->button(QDialogButtonBox::Cancel)->click();
            },
            &named);
        QTest::mouseClick(entry(view, "x_test_source"), Qt::LeftButton);
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
        EXPECT_EQ(view->result(), 1);
    });
    EXPECT_EQ(named, 1);
    EXPECT_EQ(proposed, "Test Kind");
    EXPECT_TRUE(frameless) << "the name dialog is not the product's dialog";
    EXPECT_EQ(itemsOfKind("x_test_source"), 0);
}

// The name dialog of a kind with no source yet: words stand where the list of existing sources would be,
// "Add Existing" leads nowhere and is off, the buttons are the product's ("OK" and "Cancel" in its button
// box), and Escape pressed in the name field closes the dialog as Cancel does; a second source of the kind
// then finds the first in the list.
TEST_F(ProductAddSource, TheNameDialogSaysWhenThereIsNothingToAddAndEscapeClosesIt)
{
    // Walks through both dialogs up to the name dialog and lets answer deal with it. named can be
    // local here because runDialog returns only after both dialogs have ended.
    const auto openNameDialog = [&](const std::function<void(RIRBasicSourceSelect *)> &answer) {
        int named = 0;
        runDialog([&](VEXAddSourceView *view) {
            vex::test::answerNextModal<RIRBasicSourceSelect>(answer, &named);
            QTest::mouseClick(entry(view, "x_test_source"), Qt::LeftButton);
            QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
        });
        EXPECT_EQ(named, 1);
    };
    // Neither of the results the dialogs give (0 for Cancel, 1 for OK), so if the answer returns
    // early at a failed ASSERT, the check for 0 below fails too.
    int result = -1;
    openNameDialog([&](RIRBasicSourceSelect *select) {
        // Focus and visibility are settled only once the window is really on the screen, and the
        // checks below read both.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(select));
        QTest::qWait(200);
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_name_none_existing"));
        EXPECT_FALSE(select->sourceList->isVisible()) << "an empty black box";
        ASSERT_TRUE(select->noneExisting->isVisible());
        EXPECT_EQ(select->noneExisting->text(), QTStr("Basic.SourceSelect.NoneExisting"));
        // The comparison above holds for whatever QTStr returns, even if that were the key itself.
        // Looking into the locale file proves that there is a text.
        EXPECT_FALSE(englishText(QStringLiteral("Basic.SourceSelect.NoneExisting")).isEmpty()) << "words, not a key";
        EXPECT_FALSE(select->selectExisting->isEnabled());
        for (const auto &[which, key] :
             {std::pair{QDialogButtonBox::Ok, "Ok"}, std::pair{QDialogButtonBox::Cancel, "Cancel"}}) {
            QPushButton *button = select->buttonBox->button(which);
            ASSERT_NE(button, nullptr) << key;
            EXPECT_TRUE(button->isVisible()) << key;
            EXPECT_EQ(button->property("useFor").toString(), QLatin1String(key)) << "the product's button look";
        }
        // keyClick() delivers to the widget it is given, focused or not. This check makes the key
        // press below equal to what a user gets on pressing Escape right after the dialog opens.
        ASSERT_TRUE(select->sourceName->hasFocus());
        QTest::keyClick(select->sourceName, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !select->isVisible(); }, 3000)) << "Escape closes the dialog";
        result = select->result();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(itemsOfKind("x_test_source"), 0);

    // Creates the source directly, without a scene item. The test owns this reference and must
    // keep it until the second dialog has closed, because the list shows sources that exist at
    // that moment; the release afterwards keeps it from staying on into later tests.
    rir_source_t *first = rir_source_create("x_test_source", "Test Kind", nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    openNameDialog([&](RIRBasicSourceSelect *select) {
        EXPECT_TRUE(select->sourceList->isVisible());
        EXPECT_FALSE(select->noneExisting->isVisible());
        EXPECT_TRUE(select->selectExisting->isEnabled());
        // Exactly one, which also shows that the name dialog dismissed with Escape above left no
        // source behind.
        EXPECT_EQ(select->sourceList->count(), 1);
        select->buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    rir_source_release(first);
}

// A camera added as a user adds it (the add-source window, then the name window's OK) opens its properties
// window, which the first Escape closes.
TEST_F(ProductAddSource, TheFirstEscapeClosesTheWindowOfACameraJustAdded)
{
    int named = 0;
    runDialog([&](VEXAddSourceView *view) {
        vex::test::answerNextModal<RIRBasicSourceSelect>(
            [&](RIRBasicSourceSelect *select) { select->buttonBox->button(QDialogButtonBox::Ok)->click(); }, &named);
        VEXAddSourceItem *camera = nullptr;
        // Gathered only for the failure message, as pairs such as x_test_source=Test Kind, so that
        // a failed run tells what was on offer.
        QStringList offered;
        for (auto *item : view->findChildren<VEXAddSourceItem *>()) {
            offered << item->itemId() + QLatin1Char('=') + item->itemDisplayName();
            // Found by its English display name rather than by id, so the test names no particular
            // capture kind but does depend on the program running in English.
            if (item->itemDisplayName() == QLatin1String("Video Capture Device"))
                camera = item;
        }
        ASSERT_NE(camera, nullptr) << "no camera in the add-source window: " << offered.join(", ").toStdString();
        QTest::mouseClick(camera, Qt::LeftButton);
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    });
    ASSERT_EQ(named, 1);
    // A closed window may be hidden or deleted. QPointer turns null on deletion, so the checks
    // below can accept both without touching a dead object.
    QPointer<QWidget> window;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window = basic->GetPropertiesWindow();
            return window && window->isVisible();
        },
        5000))
        << "no properties window for the new camera";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Gives the new window time to settle its focus, since the next lines ask which widget has it.
    QTest::qWait(800);
    screenshot("add_source_camera_properties");
    QWidget *target = QApplication::focusWidget();
    // Put together before the key is sent: Escape may destroy the target along with its window,
    // and the message could then no longer read its class name.
    const std::string where =
        target ? target->metaObject()->className() + std::string(" in ") + target->window()->metaObject()->className()
               : std::string("none");
    // The key goes to the focused widget, as a real press would, so a child that swallows Escape
    // is noticed. The window itself is the fallback when nothing has focus.
    QTest::keyClick(target ? target : window.data(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 3000))
        << "the window stays open after one Escape, the keys going to " << where;
    // Reached only when the first Escape did not close the window. The failure is recorded by
    // then; this tells whether a second press is enough, and clears the window away.
    if (window && window->isVisible()) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 3000));
    }
}

// A popup-menu entry of a kind: its icon, its text and, for the product's marked kinds, a badge.
TEST_F(ProductAddSource, APopupMenuEntryShowsTheKindsIconTextAndBadge)
{
    struct Case
    {
        const char *id;
        bool badge;
    };
    // The older chat kind is not offered in the dialog, yet it must still get its badge here.
    const Case cases[] = {{"vexil_chat_source", true},
                          {"vexil_timer_source", true},
                          {"vexil_sticker_reaction", true},
                          {"color_source", false},
                          {"image_source", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The test takes ownership through unique_ptr, which is right only while the button has no
        // parent; a parent would delete it a second time.
        std::unique_ptr<QPushButton> button(
            basic->CreateSourcePopupMenuCustomWidget(c.id, QStringLiteral("Kind %1").arg(c.id), QSize(16, 16)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parent(), nullptr) << "the caller owns the entry";
        EXPECT_EQ(button->objectName(), "sourcePopupMenuCustomWidget");
        EXPECT_EQ(button->property("sourceId").toString(), c.id);
        EXPECT_EQ(button->property("hasBadge").toBool(), c.badge);
        // With mouse tracking the entry gets move events even while no button is held down.
        EXPECT_TRUE(button->hasMouseTracking());
        auto *icon = button->findChild<QLabel *>(QStringLiteral("icon"));
        auto *text = button->findChild<QLabel *>(QStringLiteral("text"));
        auto *badge = button->findChild<QLabel *>(QStringLiteral("badge"));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("Kind %1").arg(c.id));
        EXPECT_EQ(text->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        EXPECT_EQ(badge != nullptr, c.badge);
        if (badge) {
            // The badge label carries neither text nor picture of its own, so nothing in its
            // content can be used to recognise it; its object name is what identifies it.
            EXPECT_TRUE(badge->text().isEmpty());
            EXPECT_TRUE(badge->pixmap().isNull());
        }
        // icon, text, the badge when there is one, then the stretch.
        QLayout *row = button->layout();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->sizeConstraint(), QLayout::SetMinimumSize);
        EXPECT_EQ(row->spacing(), 0);
        // With a badge the row is icon, text, badge and stretch, which makes 4; without one it is
        // 3. The last place is the stretch in both cases, hence the count() - 1 below.
        ASSERT_EQ(row->count(), c.badge ? 4 : 3);
        EXPECT_EQ(row->itemAt(0)->widget(), icon);
        EXPECT_EQ(row->itemAt(1)->widget(), text);
        if (c.badge) {
            EXPECT_EQ(row->itemAt(2)->widget(), badge);
        }
        EXPECT_NE(row->itemAt(row->count() - 1)->spacerItem(), nullptr);
    }
    // The entry shows the kind's icon at the size asked for.
    std::unique_ptr<QPushButton> color(
        basic->CreateSourcePopupMenuCustomWidget("color_source", "Colour", QSize(20, 20)));
    const QPixmap picture = color->findChild<QLabel *>(QStringLiteral("icon"))->pixmap();
    // Measured in device-independent units: on a display with a scale of 2, a pixmap 40 pixels
    // wide counts as 20 and still fits.
    EXPECT_LE(picture.deviceIndependentSize().toSize().width(), 20);
    color->show();
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_add_source_popup_entry"));
}

// The reader of animated PNG pictures: every frame with its delay, a still picture as one
// frame, and broken files refused without a picture.
TEST(ApngReader, ReadsEveryFrameAndRefusesBrokenFiles)
{
    // Reading goes through an image format plugin. If it is not loaded, every later check would
    // fail for that one reason, so the test stops here.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("apng"));
    QFile animated(QStringLiteral(":/resource/images/add-source-view/timer.png"));
    ASSERT_TRUE(animated.open(QIODevice::ReadOnly));
    const QByteArray bytes = animated.readAll();
    {
        QBuffer buffer;
        buffer.setData(bytes);
        // The format is named because an animated PNG begins with the same signature as a plain
        // one, and detection by content could pick the ordinary PNG reader. The reader opens the
        // buffer itself, as it does with a device that is not open yet.
        QImageReader reader(&buffer, "APNG");
        EXPECT_TRUE(reader.supportsAnimation());
        EXPECT_EQ(reader.imageCount(), 8);
        // In Qt's terms -1 means that the animation repeats without end.
        EXPECT_EQ(reader.loopCount(), -1);
        QList<QImage> frames;
        // read() moves on by one frame with each call and returns a null image after the last,
        // which ends the loop. Eight frames of 125 ms make a loop of one second.
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
            EXPECT_EQ(frame.size(), QSize(280, 140));
            EXPECT_EQ(reader.nextImageDelay(), 125);
            frames.append(frame);
        }
        ASSERT_EQ(frames.size(), 8);
        // Compares the first frame with the fifth, half a loop later, where a reader that repeats
        // one picture would give equal images.
        EXPECT_NE(frames.first(), frames.at(4)) << "the frames are all the same";
    }

    QImage still(12, 6, QImage::Format_ARGB32);
    still.fill(qRgba(10, 200, 30, 128));
    QByteArray stillBytes;
    // Writes straight into stillBytes, so the save has to come before the table below takes its
    // copy of the bytes.
    QBuffer stillOut(&stillBytes);
    stillOut.open(QIODevice::WriteOnly);
    ASSERT_TRUE(still.save(&stillOut, "PNG"));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // The exact number of frames to be read, or -1 where only an upper limit is known: the cut
        // file may still give some complete frames, but fewer than the 8 of the whole one.
        int frames;
    };
    const Case cases[] = {{"still", stillBytes, 1},
                          {"not a picture", QByteArray("GIF89a not a png at all"), 0},
                          {"cut short", bytes.left(bytes.size() / 3), -1},
                          {"empty", QByteArray(), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        QImageReader reader(&buffer, "APNG");
        int read = 0;
        // The limit of 20 ends the loop even if a reader kept handing out frames for a damaged
        // file; such a count fails both kinds of check below.
        for (QImage frame = reader.read(); !frame.isNull() && read < 20; frame = reader.read())
            ++read;
        if (c.frames >= 0)
            EXPECT_EQ(read, c.frames);
        else
            EXPECT_LT(read, 8) << "a cut file gives frames it does not hold";
    }
}

TEST(SourceTypeList, PresetRowsAnswerTheirFlags)
{
    EXPECT_EQ(presetSourceList().size(), 2);
    EXPECT_EQ(presetSourceList().value(0).size(), 24);
    EXPECT_EQ(presetSourceList().value(1).size(), 13);
    int animated = 0;
    // Adds up the answers over the 13 rows of the second list. The sum of 11 shows that not every
    // product kind has an animated illustration.
    for (const SourceTypeInfo &row : presetSourceList().value(1))
        animated += getSourceDisplayType(row.id);
    EXPECT_EQ(animated, 11);
    EXPECT_EQ(getSourceDisplayType("vexil_bgm_source"), 0);
    // Ids that are in no list must get the plain answer, 0 or false, since the dialog also shows
    // kinds the preset lists do not know.
    EXPECT_EQ(getSourceDisplayType("not_a_kind"), 0);
    EXPECT_FALSE(isNewSource("vexil_timer_source"));
    EXPECT_FALSE(checkPluginID("not_a_kind"));
    EXPECT_TRUE(isBadgeSourceType("vexil_chat_source"));
    EXPECT_FALSE(isBadgeSourceType("color_source"));
}

} // namespace

#include "product_add_source_test.moc"
