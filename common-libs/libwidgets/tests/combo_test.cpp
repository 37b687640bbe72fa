// Combo boxes: the eliding closed box, the popup of label rows, the editable form.
#include "VEXComboBox.h"
#include "vex-ui-css.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

namespace {

class Combo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object loads these sheets for every box at start.
        qApp->setStyleSheet(vex_load_css({QStringLiteral("QComboBox"), QStringLiteral("QScrollBar")}));
        box = new VEXComboBox;
        box->resize(160, 40);
    }
    void TearDown() override
    {
        if (box->view()->isVisible())
            box->hidePopup();
        delete box;
        qApp->setStyleSheet(QString());
    }
    // Paints the closed box once, which decides the shown text and the tool tip.
    void paint() { box->grab(); }
    QList<VEXComboBoxListViewLabel *> rowLabels() const
    {
        QList<VEXComboBoxListViewLabel *> labels;
        for (int row = 0; row < box->count(); ++row)
            labels.append(
                qobject_cast<VEXComboBoxListViewLabel *>(box->view()->indexWidget(box->model()->index(row, 0))));
        return labels;
    }
    VEXComboBox *box = nullptr;
};

} // namespace

TEST_F(Combo, LongTextIsElidedWithTheWholeTextAsToolTip)
{
    const QString longText = QStringLiteral("A very long entry that cannot fit into a narrow combo box at all");
    box->addItems({longText, QStringLiteral("Short")});
    box->show();
    paint();
    EXPECT_EQ(box->toolTip(), longText);
    EXPECT_NE(box->property("$elidedText").toString(), longText);
    EXPECT_TRUE(box->property("$elidedText").toString().endsWith(QChar(0x2026)));

    box->setCurrentIndex(1);
    paint();
    EXPECT_TRUE(box->toolTip().isEmpty());
    EXPECT_TRUE(box->property("$orignalText").toString().isEmpty());
}

TEST_F(Combo, NoWidthOfItsOwnAndTheWheelChangesNothing)
{
    box->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    box->setCurrentIndex(1);
    EXPECT_EQ(box->sizeHint().width(), 0);
    EXPECT_EQ(box->minimumSizeHint().width(), 0);
    EXPECT_GT(box->sizeHint().height(), 0);

    box->show();
    for (int delta : {120, -120, 360}) {
        QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        EXPECT_FALSE(wheel.isAccepted());
        EXPECT_EQ(box->currentIndex(), 1);
    }
}

TEST_F(Combo, PopupShowsFiveRowsWithAScrollBarAndMarksFirstAndLast)
{
    for (int i = 0; i < 8; ++i)
        box->addItem(QStringLiteral("Item %1").arg(i));
    box->setCurrentIndex(2);
    box->show();
    const bool animate = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    QSignalSpy shown(box, &VEXComboBox::popupShown);

    box->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->window()->isVisible(); }, 5000));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_EQ(box->maxVisibleItems(), 5);
    auto *view = qobject_cast<VEXComboBoxListView *>(box->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("VEXComboBoxListView"));
    EXPECT_TRUE(view->window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(view->window()->testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->scrollBarShow(); }, 5000))
        << view->height() << " " << view->window()->height() << " " << view->verticalScrollBar()->maximum() << " "
        << view->verticalScrollBar()->isVisibleTo(view) << " " << view->verticalScrollBarPolicy();
    view->scrollToTop();
    // The sheet rounds the scroll bar's container by this name.
    const QWidget *container = view->verticalScrollBar()->parentWidget();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->objectName(), QStringLiteral("qt_scrollarea_vcontainer"));

    const auto labels = rowLabels();
    ASSERT_EQ(labels.size(), 8);
    for (auto *label : labels)
        ASSERT_NE(label, nullptr);
    EXPECT_TRUE(labels[2]->property("isCurrent").toBool());
    EXPECT_FALSE(labels[1]->property("isCurrent").toBool());
    EXPECT_EQ(labels[0]->objectName(), QStringLiteral("itemLabel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return labels[0]->itemPosition() == 0; }, 5000));
    EXPECT_EQ(labels[4]->itemPosition(), 1);
    EXPECT_EQ(labels[2]->itemPosition(), 3);

    // Labels leave room for the scroll bar: a long row is elided to width - 26 - bar.
    const int popupWidth = view->window()->width();
    labels[0]->setFullText(QString(200, QLatin1Char('W')));
    labels[0]->updateText(popupWidth);
    const int available = popupWidth - 26 - view->verticalScrollBar()->width();
    EXPECT_LE(labels[0]->fontMetrics().horizontalAdvance(labels[0]->text()), available);
    EXPECT_EQ(labels[0]->toolTip(), labels[0]->fullText());

    box->hidePopup();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown.at(1).at(0).toBool());
    EXPECT_EQ(QApplication::isEffectEnabled(Qt::UI_AnimateCombo), animate);
}

TEST_F(Combo, ItemWithEmptyFlagsTurnsGreyAndStopsBeingCurrent)
{
    auto *model = new QStandardItemModel(box);
    for (const char *text : {"alpha", "beta", "gamma"})
        model->appendRow(new QStandardItem(QString::fromLatin1(text)));
    box->setModel(model);
    box->setCurrentIndex(1);
    box->show();
    box->showPopup();
    const auto labels = rowLabels();
    ASSERT_EQ(labels.size(), 3);
    ASSERT_TRUE(labels[1]->property("isCurrent").toBool());

    model->item(1)->setText(QStringLiteral("beta (gone)"));
    model->item(1)->setFlags(Qt::NoItemFlags);
    EXPECT_FALSE(labels[1]->property("enable").toBool());
    EXPECT_FALSE(labels[1]->property("isCurrent").toBool());
    EXPECT_EQ(labels[1]->fullText(), QStringLiteral("beta (gone)"));

    model->item(2)->setText(QStringLiteral("gamma 2"));
    EXPECT_TRUE(labels[2]->property("enable").toBool());
}

TEST_F(Combo, PlaceholderShownWithoutACurrentItem)
{
    box->addItems({QStringLiteral("one")});
    box->setPlaceholderText(QStringLiteral("Choose one"));
    box->setCurrentIndex(-1);
    box->show();
    paint();
    EXPECT_EQ(box->property("$elidedText").toString(), QStringLiteral("Choose one"));
}

TEST_F(Combo, ListViewDropsArrowAndLetterKeys)
{
    box->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    auto *view = qobject_cast<VEXComboBoxListView *>(box->view());
    ASSERT_NE(view, nullptr);
    box->show();
    box->showPopup();
    view->setCurrentIndex(box->model()->index(0, 0));
    for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_T}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_T ? QStringLiteral("t") : QString());
        QApplication::sendEvent(view, &press);
        EXPECT_EQ(view->currentIndex().row(), 0) << key;
    }
}

TEST(EditableCombo, TypedTextSelectsTheMatchingItemSilently)
{
    VEXEditableComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    box.setCurrentIndex(0);
    box.show();
    QSignalSpy changed(&box, &QComboBox::currentIndexChanged);

    box.lineEdit()->setText(QStringLiteral("Gamma"));
    box.showPopup();
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(changed.size(), 0);
    box.hidePopup();

    // Case matters, and a text matching nothing leaves no item current but stays typed.
    box.lineEdit()->setText(QStringLiteral("beta"));
    box.showPopup();
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("beta"));
    EXPECT_EQ(changed.size(), 0);
    box.hidePopup();
}

TEST(ComboUiStep, IndexChangesAreRecordedWithTheCurrentText)
{
    vextest::LogSink sink;
    VEXComboBox box;
    box.setObjectName(QStringLiteral("resolution"));
    box.addItems({QStringLiteral("720p"), QStringLiteral("1080p")});
    vextest::LogSink::clear();
    box.setCurrentIndex(1);
    QStringList steps;
    for (const auto &line : vextest::LogSink::uiSteps())
        steps << line.message;
    ASSERT_EQ(steps.size(), 1);
    EXPECT_TRUE(steps.first().contains(QStringLiteral("VEXComboBox[resolution]")));
    EXPECT_TRUE(steps.first().endsWith(QStringLiteral("Click <1080p>"))) << steps.first().toStdString();
}
