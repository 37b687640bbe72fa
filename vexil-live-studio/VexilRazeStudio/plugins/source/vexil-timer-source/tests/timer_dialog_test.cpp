// The timer's properties page in the product's real properties dialog under Xvfb: the
// design chooser, the settings page with its type row, and the control buttons, driven by
// mouse clicks as a user would; under the application's sheets, the tabs' names, the design
// tiles' pictures and choice, and the font boxes that name the font the page's digits are drawn in.
#include "vex-browser-test-env.h"
#include "support/modules-test-support.h"

#include "VEXBasicProperties.h"
#include "VEXPropertiesView.h"
#include "VEXPropertyModel.h"

#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXLabels.h>
#include <VEXRadioButton.h>
#include <VEXUiApp.h>
#include <vex-studio-screenshot.h>
#include <vex-ui-css.h>

#include "rir/calldata.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-scene.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/signal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <QtPlugin>

#include <vex-core-video.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "vex-bundle-module.h"

// The program's reader of the design tiles' animated pictures.
Q_IMPORT_PLUGIN(VEXApngPlugin)

namespace {

// The source's properties window as the studio opens it, deleted when it closes.
VEXBasicProperties *openProperties(rir_source_t *source)
{
    auto *dialog = new VEXBasicProperties(nullptr, RIRSource(source), 0);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Init();
    return dialog;
}

std::vector<QObject *> boundObjects(VEXPropertiesView *view, const char *name)
{
    std::vector<QObject *> objects;
    for (const auto &info : view->bindings()) {
        const char *own = rir_property_name(info->boundProperty());
        if (!own || std::strcmp(own, name) != 0)
            continue;
        if (auto *product = qobject_cast<VEXWidgetInfo *>(info.get()))
            objects.push_back(product->boundObject());
        else
            objects.push_back(info->boundWidget());
    }
    return objects;
}

template <typename T> T *boundAs(VEXPropertiesView *view, const char *name, int nth = 0)
{
    int seen = 0;
    for (QObject *object : boundObjects(view, name))
        if (auto *typed = qobject_cast<T *>(object))
            if (seen++ == nth)
                return typed;
    return nullptr;
}

void click(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    if (auto *scroll = qobject_cast<QScrollArea *>(w->window()->findChild<VEXPropertiesView *>()))
        scroll->ensureWidgetVisible(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QJsonObject timerState(rir_source_t *source)
{
    rir_data_t *d = rir_data_create();
    rir_data_set_string(d, "method", "get_timer_state");
    vex_source_get_private_data(source, d);
    const QJsonObject out = QJsonDocument::fromJson(rir_data_get_json(d)).object();
    rir_data_release(d);
    return out;
}

QPushButton *buttonWithText(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == text)
            return b;
    return nullptr;
}

class TimerDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(720, 210), RIR_VIDEO_SUCCESS);
        // The main program declares the signal with which a timer learns that it may make its page.
        signal_handler_add(rir_get_signal_handler(), "void source_create_finished(int source_address)");
        ASSERT_TRUE(vex::test::openBundleModule("rir-browser"));
        ASSERT_TRUE(vex::test::openBundleModule("vexil-timer-source"));
    }
    static void TearDownTestSuite()
    {
        QTest::qWait(100);
        rir_shutdown();
    }
};

TEST_F(TimerDialog, DesignsAndTheSettingsPageAreEditedInTheDialog)
{
    rir_source_t *timer = rir_source_create("vexil_timer_source", "Timer", nullptr, nullptr);
    ASSERT_TRUE(timer);
    auto *dialog = openProperties(timer);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundAs<QButtonGroup>(view, "template_list") != nullptr; }, 5000));
    vex::test::saveScreenshot(dialog, "timer-dialog-designs");

    // The fifth design (digital) is countdown only.
    click(boundAs<QButtonGroup>(view, "template_list")->button(4));
    rir_data_t *settings = rir_source_get_settings(timer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_data_get_int(settings, "template_list") == 4; }, 5000));
    EXPECT_EQ(rir_data_get_int(settings, "timer_type"), 2);

    // The settings page: the other three types are offered no more.
    std::vector<QAbstractButton *> tabs;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>("TMTabButton"))
        tabs.push_back(b);
    ASSERT_EQ(tabs.size(), 2u);
    click(tabs[1]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return boundAs<VEXRadioButton>(view, "timer_type", 3) != nullptr &&
                   boundAs<VEXRadioButton>(view, "timer_type", 3)->isVisible();
        },
        5000));
    QTest::qWait(200);
    for (int i : {0, 1, 3})
        EXPECT_FALSE(boundAs<VEXRadioButton>(view, "timer_type", i)->isEnabled()) << i;
    EXPECT_TRUE(boundAs<VEXRadioButton>(view, "timer_type", 2)->isEnabled());
    EXPECT_TRUE(boundAs<VEXRadioButton>(view, "timer_type", 2)->isChecked());
    vex::test::saveScreenshot(dialog, "timer-dialog-settings");
    {
        // Each label of the page stands level with its field's text: the sound list, as tall as the play
        // button beside it, has its label centred on it, not at the row's top.
        QComboBox *sound = nullptr;
        for (QComboBox *box : view->findChildren<QComboBox *>())
            if (box->isVisible())
                sound = box;
        ASSERT_NE(sound, nullptr);
        QLabel *label = nullptr;
        for (QFormLayout *form : view->findChildren<QFormLayout *>())
            for (int row = 0; row < form->rowCount() && !label; ++row) {
                QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                QLayoutItem *name = form->itemAt(row, QFormLayout::LabelRole);
                const QRect place = field ? field->geometry() : QRect();
                if (name && qobject_cast<QLabel *>(name->widget()) && place.contains(sound->geometry().center()) &&
                    sound->parentWidget() == form->parentWidget())
                    label = qobject_cast<QLabel *>(name->widget());
            }
        if (!label) {
            // The list stands in a row widget of its own: its label is the form row's whose field holds it.
            for (QFormLayout *form : view->findChildren<QFormLayout *>())
                for (int row = 0; row < form->rowCount() && !label; ++row) {
                    QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                    QLayoutItem *name = form->itemAt(row, QFormLayout::LabelRole);
                    if (name && field && field->widget() && field->widget()->isAncestorOf(sound))
                        label = qobject_cast<QLabel *>(name->widget());
                }
        }
        ASSERT_NE(label, nullptr) << "the sound list's row has a label";
        const int labelCentre = label->mapToGlobal(label->rect().center()).y();
        const int soundCentre = sound->mapToGlobal(sound->rect().center()).y();
        EXPECT_LE(std::abs(labelCentre - soundCentre), 2)
            << label->text().toStdString() << " stands " << soundCentre - labelCentre << " px above its list";
    }

    // Start from the page: the state runs and the button offers the pause.
    click(buttonWithText(dialog, "Start"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonWithText(dialog, "Pause") != nullptr; }, 5000))
        << "the start button did not turn into pause";
    EXPECT_TRUE(timerState(timer).value("start_highlight").toBool());
    vex::test::saveScreenshot(dialog, "timer-dialog-running");

    // Discarding the dialog after a control change stops the count again.
    QPushButton *cancel = dialog->form()->buttonBox->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "the dialog stayed open";
    EXPECT_FALSE(timerState(timer).value("start_highlight").toBool());
    rir_data_release(settings);
    rir_source_release(timer);
}

// The sheets and style the application installs for every window, for as long as it lives.
struct ApplicationSheets
{
    ApplicationSheets()
    {
        vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
        QApplication::setStyle(new VEXStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    ~ApplicationSheets()
    {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    ApplicationSheets(const ApplicationSheets &) = delete;
    ApplicationSheets &operator=(const ApplicationSheets &) = delete;
};

// A text of the program's English locale, as the studio shows it.
QString englishText(const char *key)
{
    QFile file(QStringLiteral(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QRegularExpression line(QStringLiteral("^%1=\"(.*)\"$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1);
}

// How many pixels of an area of the screen lie near a colour.
int pixelsNear(const QImage &screen, const QRect &area, QRgb colour, int tolerance = 24)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                             std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                             std::abs(qBlue(p) - qBlue(colour)) <= tolerance
                         ? 1
                         : 0;
        }
    return count;
}

QRect onScreen(QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

void scrollTo(VEXPropertiesView *view, QWidget *w)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(view))
        scroll->ensureWidgetVisible(w);
}

TEST_F(TimerDialog, TheTabsShowTheirWholeNamesAndTheDesignTilesTheirPicturesAndTheChoice)
{
    const ApplicationSheets sheets;
    rir_source_t *timer = rir_source_create("vexil_timer_source", "Tiles", nullptr, nullptr);
    ASSERT_TRUE(timer);
    auto *dialog = openProperties(timer);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->move(0, 0);
    VEXPropertiesView *view = dialog->view();
    // The form is built again while the timer starts its editing: the rows are looked up afresh.
    const auto designs = [view] { return boundAs<QButtonGroup>(view, "template_list"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return designs() != nullptr; }, 5000));
    QTest::qWait(500);

    // The tabs carry the names the studio gives them, each drawn whole in the font of its state.
    const QList<QAbstractButton *> tabs = dialog->findChildren<QAbstractButton *>("TMTabButton");
    ASSERT_EQ(tabs.size(), 2);
    const QStringList names{englishText("textmotion.select.template"), englishText("textmotion.detailed.settings")};
    ASSERT_FALSE(names[0].isEmpty());
    ASSERT_FALSE(names[1].isEmpty());
    for (int i = 0; i < 2; ++i)
        tabs[i]->setText(names[i]);
    // Every tile's picture has been read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!designs())
                return false;
            for (QAbstractButton *tile : designs()->buttons()) {
                auto *picture = tile->findChild<VEXApngLabel *>("movieLabel");
                if (!picture || !picture->movie() || picture->movie()->currentImage().isNull())
                    return false;
            }
            return true;
        },
        5000))
        << "a design tile has no picture";
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-designs-as-shown"));
    for (QAbstractButton *tab : tabs) {
        auto *button = qobject_cast<QPushButton *>(tab);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QFont drawn = button->font();
        drawn.setBold(button->isChecked());
        EXPECT_GE(contents.width(), QFontMetrics(drawn).horizontalAdvance(button->text()))
            << button->text().toStdString() << " is cut";
    }

    // Switching tabs moves neither of them: each keeps its place and its width, checked or not, and
    // on the screen each name starts at the same column in its regular and its bold font.
    {
        const auto places = [dialog] {
            QList<QRect> found;
            for (QAbstractButton *tab : dialog->findChildren<QAbstractButton *>("TMTabButton"))
                found << QRect(tab->mapToGlobal(QPoint(0, 0)), tab->size());
            return found;
        };
        // The first column of each tab where its name is drawn (the bright text on the dark page).
        const auto textStarts = [](const QList<QRect> &tabs) {
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            QList<int> starts;
            for (const QRect &tab : tabs) {
                int start = -1;
                for (int x = tab.left(); x <= tab.right() && start < 0; ++x)
                    for (int y = tab.top(); y < tab.bottom() - 3; ++y)
                        if (qGray(screen.pixel(x, y)) > 110) {
                            start = x;
                            break;
                        }
                starts << start;
            }
            return starts;
        };
        const QList<QRect> before = places();
        ASSERT_EQ(before.size(), 2);
        const QList<int> firstStarts = textStarts(before);
        for (int pick : {1, 0}) {
            QList<QAbstractButton *> now = dialog->findChildren<QAbstractButton *>("TMTabButton");
            ASSERT_EQ(now.size(), 2);
            QTest::mouseClick(now[pick], Qt::LeftButton);
            QTest::qWait(500);
            const QList<QRect> after = places();
            ASSERT_EQ(after.size(), 2);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(after[i].x(), before[i].x()) << "tab " << i << " after choosing tab " << pick;
                EXPECT_EQ(after[i].width(), before[i].width()) << "tab " << i << " after choosing tab " << pick;
            }
            if (pick == 1)
                vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-second-tab"));
            const QList<int> starts = textStarts(after);
            for (int i = 0; i < 2; ++i) {
                EXPECT_GE(starts[i], 0) << "tab " << i << " shows no name";
                // A pixel for the bold glyphs' own bearing.
                EXPECT_NEAR(starts[i], firstStarts[i], 1)
                    << "the name of tab " << i << " moved " << starts[i] - firstStarts[i] << " px after choosing tab "
                    << pick;
            }
        }
    }

    // Each design shows its own picture in its default colours, and the chosen one is framed.
    const struct
    {
        int design;
        QRgb colour;
    } pictures[] = {{1, qRgb(0x3c, 0x5f, 0xff)}, {2, qRgb(0xff, 0x4d, 0x4d)}, {5, qRgb(0xed, 0xa9, 0x36)}};
    const QRgb frame = qRgb(0xef, 0xfc, 0x35);
    QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_EQ(designs()->buttons().size(), 6);
    for (const auto &p : pictures)
        EXPECT_GT(pixelsNear(screen, onScreen(designs()->button(p.design)), p.colour), 200)
            << "design " << p.design << " does not show its picture";
    EXPECT_GT(pixelsNear(screen, onScreen(designs()->button(0)), frame), 200) << "the chosen design is not framed";
    EXPECT_EQ(pixelsNear(screen, onScreen(designs()->button(1)), frame), 0);

    // A click on another design frames that one and chooses it.
    click(designs()->button(1));
    rir_data_t *settings = rir_source_get_settings(timer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_data_get_int(settings, "template_list") == 1; }, 5000));
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-round-chosen"));
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_NE(designs(), nullptr);
    EXPECT_GT(pixelsNear(screen, onScreen(designs()->button(1)), frame), 200) << "the click does not show";
    EXPECT_EQ(pixelsNear(screen, onScreen(designs()->button(0)), frame), 0);

    QPushButton *cancel = dialog->form()->buttonBox->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    rir_data_release(settings);
    rir_source_release(timer);
}

// The ink of white digits on black: the width of what is drawn and how much is drawn.
struct Ink
{
    int width = 0;
    double amount = 0;
};
Ink inkOf(const QImage &picture)
{
    int left = picture.width(), right = -1;
    Ink ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int level = qGray(picture.pixel(x, y));
            if (level < 96)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            ink.amount += level / 255.0;
        }
    ink.width = right >= left ? right - left + 1 : 0;
    return ink;
}

// The digits as Qt draws them in a family and style, at the page's size.
Ink expectedInk(const QString &family, const QString &style, const QString &digits)
{
    QImage picture(720, 210, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    QFont font(family);
    font.setStyleName(style);
    font.setPixelSize(120);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, digits);
    painter.end();
    return inkOf(picture);
}

// The timer's page as the canvas shows it, over black.
QImage drawnTimer(rir_source_t *timer)
{
    const QImage frame = rirtest::render(timer, 720, 210);
    QImage over(frame.size(), QImage::Format_RGB32);
    over.fill(Qt::black);
    QPainter painter(&over);
    painter.drawImage(0, 0, frame);
    return over;
}

bool drawnLike(const Ink &drawn, const Ink &expected)
{
    return expected.width > 0 && std::abs(drawn.width - expected.width) <= expected.width * 6 / 100 &&
           std::abs(drawn.amount - expected.amount) <= expected.amount * 0.25;
}

TEST_F(TimerDialog, TheFontBoxesNameTheFontTheDigitsAreDrawnInAndAChosenFontDrawsThem)
{
    const ApplicationSheets sheets;
    // The basic design counting down a minute, idle: "00:01:00" in the chosen font.
    rir_data_t *start = rir_data_create_from_json(R"({"timer_type": 2})");
    rir_source_t *timer = rir_source_create("vexil_timer_source", "Font", start, nullptr);
    rir_data_release(start);
    ASSERT_TRUE(timer);
    rir_scene_t *scene = rir_scene_create("font scene");
    rir_scene_add(scene, timer);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source_address", timer);
    signal_handler_signal(rir_get_signal_handler(), "source_create_finished", &cd);
    calldata_free(&cd);
    const QString digits = QStringLiteral("00:01:00");

    auto *dialog = openProperties(timer);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->move(0, 0);
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundAs<QButtonGroup>(view, "tab") != nullptr; }, 5000));
    QTest::qWait(500);
    ASSERT_NE(boundAs<QButtonGroup>(view, "tab"), nullptr);
    click(boundAs<QButtonGroup>(view, "tab")->button(1));
    VEXComboBox *family = nullptr;
    VEXComboBox *style = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            family = dialog->findChild<VEXComboBox *>("FontCheckedFamilyBox");
            style = dialog->findChild<VEXComboBox *>("FontCheckedWidgetBox");
            return family && style && family->count() > 1;
        },
        5000))
        << "no font boxes on the settings page";
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-font"));
    // The countdown's tip reads whole, with no identifier beside it.
    bool tipShown = false;
    for (VEXLabel *tip : dialog->findChildren<VEXLabel *>("songTipsLabel"))
        if (tip->isVisible()) {
            tipShown = true;
            EXPECT_EQ(tip->text(), tip->Text()) << "the tip is cut: " << tip->text().toStdString();
        }
    EXPECT_TRUE(tipShown) << "the countdown shows no tip";
    for (QLabel *label : dialog->findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text().endsWith(QLatin1String("_tip")))
            << "an identifier shows: " << label->text().toStdString();
    // The end sound's listen button beside its list draws its picture.
    auto *listen = dialog->findChild<QPushButton *>("listenBtn");
    ASSERT_NE(listen, nullptr);
    EXPECT_GT(pixelsNear(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), onScreen(listen),
                         qRgb(0xbd, 0xbd, 0xbd), 16),
              20)
        << "the listen button draws nothing";

    // The boxes name the font the page draws the digits in (a family this machine lacks is drawn in another).
    EXPECT_FALSE(style->currentText().isEmpty())
        << "the style box is empty for " << family->currentText().toStdString();
    Ink drawn;
    Ink expected = expectedInk(family->currentText(), style->currentText(), digits);
    const bool shownLikeDrawn = QTest::qWaitFor(
        [&] {
            drawn = inkOf(drawnTimer(timer));
            return drawnLike(drawn, expected);
        },
        60000);
    EXPECT_TRUE(shownLikeDrawn) << "the boxes show " << family->currentText().toStdString() << " "
                                << style->currentText().toStdString() << " (" << expected.width << " px, "
                                << expected.amount << "), the page draws " << drawn.width << " px, " << drawn.amount;

    // The user picks fonts from the lists: first a family that Qt lists once per foundry ("C059 [urw]",
    // "C059 [UKWN]") and that draws the digits unlike the first font, in bold; then a light style of another
    // family, whose thin digits show that the page follows the style's weight, not only bold or not.
    QStringList candidates;
    for (const QString &listed : QFontDatabase::families()) {
        const qsizetype bracket = listed.indexOf(QLatin1String(" ["));
        const QString bare = listed.left(bracket);
        if (bracket > 0 && !candidates.contains(bare) &&
            QFontDatabase::writingSystems(listed).contains(QFontDatabase::Latin))
            candidates << bare;
    }
    if (candidates.removeAll(QStringLiteral("C059")) > 0)
        candidates.prepend(QStringLiteral("C059"));
    candidates << QStringLiteral("DejaVu Sans Mono");
    QString foundries;
    for (const QString &candidate : candidates)
        if (foundries.isEmpty() &&
            std::abs(expectedInk(candidate, QStringLiteral("Bold"), digits).width - drawn.width) > drawn.width / 10)
            foundries = candidate;
    const struct
    {
        QString family;
        QString style;
    } picks[] = {{foundries, QStringLiteral("Bold")}, {QStringLiteral("DejaVu Sans"), QStringLiteral("ExtraLight")}};
    QString chosen, chosenStyle;
    for (const auto &pick : picks) {
        ASSERT_GE(family->findText(pick.family), 0) << "the list does not offer " << pick.family.toStdString();
        family->setCurrentIndex(family->findText(pick.family));
        style = dialog->findChild<VEXComboBox *>("FontCheckedWidgetBox");
        ASSERT_GE(style->findText(pick.style), 0)
            << pick.family.toStdString() << " does not offer " << pick.style.toStdString();
        style->setCurrentIndex(style->findText(pick.style));
        chosen = pick.family;
        chosenStyle = pick.style;
        expected = expectedInk(chosen, chosenStyle, digits);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                drawn = inkOf(drawnTimer(timer));
                return drawnLike(drawn, expected);
            },
            20000))
            << chosen.toStdString() << " " << chosenStyle.toStdString() << " is " << expected.width << " px, "
            << expected.amount << "; the page draws " << drawn.width << " px, " << drawn.amount;
        vex::test::saveScreenshot(drawnTimer(timer),
                                  QStringLiteral("timer-page-%1-%2").arg(chosen, chosenStyle).replace(' ', '-'));
    }

    click(dialog->form()->buttonBox->button(QDialogButtonBox::Ok));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    rir_data_t *settings = rir_source_get_settings(timer);
    rir_data_t *font = rir_data_get_obj(settings, "font_famliy");
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(font, "font-family")), chosen);
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(font, "font-weight")), chosenStyle);
    rir_data_release(font);
    rir_data_release(settings);
    rir_scene_release(scene);
    rir_source_release(timer);
}

// The basic design's "Background color" row: with its check box off, the colour field is greyed together
// with its "Select color" button, and both come back when the box is ticked.
TEST_F(TimerDialog, TheBackgroundColourFieldIsGreyedWithItsButtonWhileTheBoxIsOff)
{
    const ApplicationSheets sheets;
    rir_source_t *timer = rir_source_create("vexil_timer_source", "Background", nullptr, nullptr);
    ASSERT_TRUE(timer);
    auto *dialog = openProperties(timer);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->move(0, 0);
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundAs<QButtonGroup>(view, "tab") != nullptr; }, 5000));
    QTest::qWait(500);
    click(boundAs<QButtonGroup>(view, "tab")->button(1));

    // The row's widgets, looked up afresh: ticking the box builds the form again.
    const auto check = [&] { return boundAs<VEXCheckBox>(view, "bg_color"); };
    const auto field = [&] { return boundAs<QLabel>(view, "bg_color"); };
    const auto button = [&]() -> QPushButton * {
        QLabel *swatch = field();
        if (!swatch)
            return nullptr;
        for (QPushButton *b : swatch->parentWidget()->findChildren<QPushButton *>())
            if (b->isVisible() && b->property("themeID").toString() == "settingsButtons" && b->x() > swatch->x() &&
                std::abs(onScreen(b).center().y() - onScreen(swatch).center().y()) < 4)
                return b;
        return nullptr;
    };
    // How far apart the lightest and the darkest pixel of a widget lie on the screen: a greyed widget's
    // words stand out less from its face.
    const auto contrast = [](QWidget *w) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect area = onScreen(w).adjusted(2, 2, -2, -2);
        int low = 255, high = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int l = QColor(screen.pixel(x, y)).lightness();
                low = std::min(low, l);
                high = std::max(high, l);
            }
        return high - low;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return check() && check()->isVisible() && button(); }, 5000))
        << "no background colour row on the settings page: " << (check() != nullptr) << (field() != nullptr);
    scrollTo(view, check());
    QTest::qWait(300);

    // A new timer starts with the box off.
    ASSERT_FALSE(check()->isChecked());
    EXPECT_EQ(field()->text(), "#000000");
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(button()->isEnabled());
    vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-background-colour-off"));
    const int fieldOff = contrast(field());
    const int buttonOff = contrast(button());

    click(check());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return check() && check()->isChecked() && field() && field()->isEnabled() && button(); }, 5000));
    scrollTo(view, check());
    QTest::qWait(300);
    EXPECT_TRUE(button()->isEnabled());
    vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-background-colour-on"));
    const int fieldOn = contrast(field());
    const int buttonOn = contrast(button());
    EXPECT_LT(buttonOff * 10, buttonOn * 8) << "the button is not greyed: " << buttonOff << " against " << buttonOn;
    EXPECT_LT(fieldOff * 10, fieldOn * 8)
        << "the colour field looks active beside its greyed button: " << fieldOff << " against " << fieldOn;

    // Off again, both grey again.
    click(check());
    ASSERT_TRUE(QTest::qWaitFor([&] { return check() && !check()->isChecked() && field() && button(); }, 5000));
    scrollTo(view, check());
    QTest::qWait(300);
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_LT(contrast(field()) * 10, fieldOn * 8);
    vex::test::saveScreenScreenshot(QStringLiteral("timer-dialog-background-colour-off-again"));

    click(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    rir_source_release(timer);
}

} // namespace
