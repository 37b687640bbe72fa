/*
 * Builds the dialog around a table whose model works on the main window's dock lists, with a
 * delegate for each text column. Edits gather in the model, and both the Apply button and closing
 * end in the model's Apply.
 */
#include "RIRExtraBrowsers.h"
#include <qt-wrappers.h>

#include "ExtraBrowsersDelegate.h"
#include "ExtraBrowsersModel.h"
#include "IExtraBrowserDocks.h"
#include "ui_RIRExtraBrowsers.h"

#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QToolTip>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

} // namespace

RIRExtraBrowsers::RIRExtraBrowsers(QWidget *parent, std::unique_ptr<IExtraBrowserDocks> lists)
    : VEXDialogView(parent), ui(std::make_unique<Ui_RIRExtraBrowsers>()), docks(std::move(lists))
{
    Q_INIT_RESOURCE(browser_docks);
    // The delete buttons' pictures are the docks' own.
    Q_INIT_RESOURCE(docks);
    setObjectName(QStringLiteral("RIRExtraBrowsers"));
    ui->setupUi(content());
    vex_add_css(this, {QStringLiteral("RIRExtraBrowsers")});
    // The form's texts are keys of the locale.
    setWindowTitle(text("ExtraBrowsers"));
    ui->titleLabel->setText(text("ExtraBrowsers.DockName"));
    ui->apply->setText(text("Apply"));
    ui->close->setText(text("Close"));
    resize(785, 353);

    setAttribute(Qt::WA_DeleteOnClose, true);
    setResizeEnabled(false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ui->helpIcon->setToolTip(text("ExtraBrowsers.Info"));
    ShowToolTipOnClick(ui->helpIcon);
    ui->helpIcon->setCursor(Qt::PointingHandCursor);
    // The dialog is not modal and often not the active window: its help still shows on hover.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    ui->label->setVisible(false);

    // The table is the model's parent and deletes it. The model keeps a reference to the lists,
    // which the dialog owns.
    model = new ExtraBrowsersModel(*docks, ui->table);
    ui->table->horizontalHeader()->setVisible(false);
    ui->table->setModel(model);
    titleDelegate = std::make_unique<ExtraBrowsersDelegate>(model);
    urlDelegate = std::make_unique<ExtraBrowsersDelegate>(model);
    ui->table->setItemDelegateForColumn(ExtraBrowsersModel::TitleColumn, titleDelegate.get());
    ui->table->setItemDelegateForColumn(ExtraBrowsersModel::UrlColumn, urlDelegate.get());

    QHeaderView *columns = ui->table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Stretch);
    // The call for all columns comes first, as it would override this one. Both need the model
    // set, since the columns come from it.
    columns->setSectionResizeMode(ExtraBrowsersModel::DeleteColumn, QHeaderView::Fixed);
    columns->resizeSection(ExtraBrowsersModel::DeleteColumn, 42);
    QHeaderView *rows = ui->table->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(50);

    // An editor opens as soon as a cell becomes current, by a click or by TabSelection. The delete
    // column is not editable and opens none.
    ui->table->setEditTriggers(QAbstractItemView::CurrentChanged);

    connect(ui->apply, &QPushButton::clicked, this, &RIRExtraBrowsers::on_apply_clicked);
    connect(ui->close, &QPushButton::clicked, this, &QWidget::close);
    // A click on Apply takes the focus from an open editor, whose text is thereby committed before
    // the clicked signal arrives.
    ui->apply->setFocusPolicy(Qt::StrongFocus);
}

RIRExtraBrowsers::~RIRExtraBrowsers()
{
    // The view lets go of the delegates before they go.
    ui->table->setItemDelegateForColumn(ExtraBrowsersModel::TitleColumn, nullptr);
    ui->table->setItemDelegateForColumn(ExtraBrowsersModel::UrlColumn, nullptr);
}

void RIRExtraBrowsers::on_apply_clicked()
{
    model->Apply();
}

void RIRExtraBrowsers::closeEvent(QCloseEvent *event)
{
    VEXDialogView::closeEvent(event);
    // Deletion on close is deferred until after this event, so the model still exists. After a
    // click on Apply this second run adds and removes nothing again, because the first one
    // refreshed the positions and emptied the deleted list.
    model->Apply();
}
