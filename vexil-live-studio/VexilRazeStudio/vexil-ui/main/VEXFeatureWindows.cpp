/*
 * Lists the main window's browser docks as check boxes and applies the ticks when OK is pressed.
 * Rows are tied to docks by position alone: row i stands for dock i, in refreshUI as in
 * onOkButtonClicked. The rows are rebuilt from the docks' "vis" property each time the dialog is
 * shown, so ticks that were not applied are lost.
 */
#include "VEXFeatureWindows.h"

#include "VEXBasic.h"

#include <RIRApp.h>
#include <VEXDialogButtonBox.h>

#include <vex-ui-css.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Passing the widget to the constructor installs the layout on it, so the widget must not have one
// yet.
QVBoxLayout *contentColumn(QWidget *content, int margin)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(10);
    return column;
}

QLabel *wrappedLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

VEXOCB2bBrowserSettings::VEXOCB2bBrowserSettings(DialogInfo info, QWidget *parent) : VEXSideBarDialogView(info, parent)
{
    setObjectName(QStringLiteral("VEXOCB2bBrowserSettings"));
    vex_add_css(this, {QStringLiteral("VEXOCB2bBrowserSettings")});
    setWindowTitle(QTStr("Ocpb2b.Browser.Settings.Title"));
    QVBoxLayout *column = contentColumn(content(), 30);
    column->addWidget(wrappedLabel(QTStr("Ocpb2b.Browser.Settings.Description"), content(), "descriptionLabel"));

    auto *scroll = new QScrollArea(content());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget(scroll);
    rows->setObjectName(QStringLiteral("listWidget"));
    m_list = new QVBoxLayout(rows);
    m_list->setContentsMargins(0, 0, 0, 0);
    // Keeps the rows at the top; refreshUI inserts each row before this stretch.
    m_list->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    m_empty = wrappedLabel(QTStr("Ocpb2b.Browser.Settings.No.Content.Desc"), content(), "noContentLabel");
    column->addWidget(m_empty);

    auto *box = new VEXDialogButtonBox(content());
    box->setObjectName(QStringLiteral("buttonBox"));
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    column->addWidget(box);
    connect(box, &VEXDialogButtonBox::accepted, this, &VEXOCB2bBrowserSettings::onOkButtonClicked);
    // Cancel just hides the dialog, and the next show discards its ticks.
    connect(box, &VEXDialogButtonBox::rejected, this, &QWidget::hide);
    resize(info.width, info.height);
    refreshUI();
}

void VEXOCB2bBrowserSettings::refreshUI()
{
    // Deleting the check boxes takes them out of the layout too. The list is cleared right after,
    // so no dangling pointers stay in it.
    qDeleteAll(m_rows);
    m_rows.clear();
    RIRBasic *main = VEXBasic::instance();
    if (main) {
        const auto docks = main->getOcb2bCustomDocks();
        const QStringList names = main->getOcb2bCustomDocksNames();
        const QStringList urls = main->getOcb2bCustomDocksUrls();
        // Stops at the shorter list: 3 docks with 2 names give 2 rows. A missing address gives an
        // empty tool tip.
        for (size_t i = 0; i < docks.size() && qsizetype(i) < names.size(); ++i) {
            const QString url = qsizetype(i) < urls.size() ? urls[qsizetype(i)] : QString();
            auto *row = new QCheckBox(names[qsizetype(i)], m_list->parentWidget());
            row->setObjectName(QStringLiteral("selectedBtn"));
            row->setToolTip(url);
            // A null dock still gets an unchecked row, because skipping it would shift the later
            // rows against their docks.
            row->setChecked(docks[i] && docks[i]->property("vis").toBool());
            m_list->insertWidget(m_list->count() - 1, row);
            m_rows.append(row);
        }
    }
    m_empty->setVisible(m_rows.isEmpty());
}

void VEXOCB2bBrowserSettings::onOkButtonClicked()
{
    if (RIRBasic *main = VEXBasic::instance()) {
        const auto docks = main->getOcb2bCustomDocks();
        // The docks are fetched afresh and may be fewer than the rows, so both sizes limit the
        // loop.
        for (qsizetype i = 0; i < m_rows.size() && size_t(i) < docks.size(); ++i) {
            QDockWidget *dock = docks[size_t(i)].get();
            if (!dock)
                continue;
            const bool shown = m_rows[i]->isChecked();
            // Stored as well as applied, since refreshUI reads this property to set the tick.
            dock->setProperty("vis", shown);
            dock->setVisible(shown);
            if (shown)
                dock->raise();
        }
    }
    hide();
}

void VEXOCB2bBrowserSettings::showEvent(QShowEvent *event)
{
    refreshUI();
    VEXSideBarDialogView::showEvent(event);
}
