#pragma once
// Shared pieces of the properties form tests: answering modal windows as a
// user would, finding rows, and a screenshot writer.
#include "properties-view.hpp"

#include <VEXColorDialogView.h>
#include <VEXFontDialogView.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QFormLayout>
#include <QLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <vex-modal-answer.h>

#include <functional>
#include <memory>

namespace viewtest {

using vex::test::answerNextModal;
using vex::test::chooseInFileDialog;

// Presses a button of the first button box inside a dialog, as a click would.
inline void pressDialogButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    for (auto *box : dialog->findChildren<QDialogButtonBox *>()) {
        if (QPushButton *button = box->button(which)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no such button";
}

// The product's picker dialogs hold the Qt dialog whose buttons the user presses.
inline QWidget *innerDialog(VEXColorDialogView *dialog)
{
    return dialog->colorDialog();
}
inline QWidget *innerDialog(VEXFontDialogView *dialog)
{
    return dialog->fontDialog();
}

// The first push button of the row layout that holds w (its Browse, Select or Add button).
inline QLayout *rowLayoutOf(QLayout *layout, QWidget *w)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayout *sub = layout->itemAt(i)->layout();
        if (!sub)
            continue;
        if (sub->indexOf(w) >= 0)
            return sub;
        if (QLayout *found = rowLayoutOf(sub, w))
            return found;
    }
    return nullptr;
}
inline QPushButton *buttonInRowOf(QWidget *w)
{
    QLayout *row = rowLayoutOf(w->parentWidget()->layout(), w);
    for (int i = 0; row && i < row->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(row->itemAt(i)->widget()))
            return button;
        if (QLayout *column = row->itemAt(i)->layout())
            for (int j = 0; j < column->count(); ++j)
                if (auto *button = qobject_cast<QPushButton *>(column->itemAt(j)->widget()))
                    return button;
    }
    return nullptr;
}

// Waits until the view has built its form.
inline bool waitForForm(RIRPropertiesView *view)
{
    return QTest::qWaitFor([view] { return view->contentWidget() != nullptr; }, 5000);
}

// The heights of the fixed spacer items of the form, in order.
inline std::vector<int> spacerHeights(RIRPropertiesView *view)
{
    std::vector<int> heights;
    auto *form = qobject_cast<QFormLayout *>(view->contentWidget()->layout());
    for (int i = 0; form && i < form->count(); ++i) {
        QSpacerItem *spacer = form->itemAt(i)->spacerItem();
        if (spacer && spacer->sizePolicy().verticalPolicy() == QSizePolicy::Fixed)
            heights.push_back(spacer->sizeHint().height());
    }
    return heights;
}

inline void screenshot(QWidget *window, const QString &name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(name)));
}

} // namespace viewtest
