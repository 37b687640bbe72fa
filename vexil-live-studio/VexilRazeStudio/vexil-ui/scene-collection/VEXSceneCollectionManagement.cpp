/*
 * Builds a frame with a list of collections above a 40 px bar and passes name and path changes on
 * to the list. Records added here get popupStyle set. When a row reports the mouse over it, the
 * handler writes the hover flag to every row and then refreshes them together. An event filter on
 * the bar drives its status style and, on a left press, emits the same signal as the button inside
 * it.
 */
#include "VEXSceneCollectionManagement.h"

#include "VEXSceneCollectionListView.h"
#include "scene-collection-resources.h"
#include "scene-collection-util.h"
#include "scene-collection-log.h"

#include <VEXLabels.h>

#include <liblog.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

VEXSceneCollectionManagement::VEXSceneCollectionManagement(QWidget *parent)
    : QFrame(parent), ui(new Ui_VEXSceneCollectionManagement)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXSceneCollectionManagement"));
    resize(800, 600);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QStringLiteral("VEXSceneCollectionManagement"));
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->listview = new VEXSceneCollectionListView(this);
    ui->listview->setObjectName(QStringLiteral("listview"));
    ui->listview->setFrameShape(QFrame::NoFrame);
    ui->listview->setLineWidth(0);
    ui->listview->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->verticalLayout->addWidget(ui->listview);
    ui->buttonFrame = new QFrame(this);
    ui->buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    ui->buttonFrame->setFrameShape(QFrame::NoFrame);
    ui->buttonFrame->setFrameShadow(QFrame::Raised);
    ui->buttonFrame->setFixedHeight(40);
    ui->horizontalLayout = new QHBoxLayout(ui->buttonFrame);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setSpacing(6);
    ui->horizontalLayout->setContentsMargins(12, 0, 12, 0);
    ui->managementLabel = new VEXLabel(ui->buttonFrame, true);
    ui->managementLabel->setObjectName(QStringLiteral("managementLabel"));
    ui->goBtn = new QPushButton(ui->buttonFrame);
    ui->goBtn->setObjectName(QStringLiteral("goBtn"));
    ui->horizontalLayout->addWidget(ui->managementLabel, 1);
    ui->horizontalLayout->addWidget(ui->goBtn);
    ui->verticalLayout->addWidget(ui->buttonFrame);

    // Dropping is on by default in the list class, so it must be turned off here; the popup shows
    // an order that is set in the manager window.
    ui->listview->SetEnableDrops(false);
    ui->managementLabel->SetText(vex_collection_text("Scene.Collection.View.Management"));
    ui->buttonFrame->installEventFilter(this);
    vex_scene_collection_init_resources();
    vex_add_css(this, {QStringLiteral("VEXSceneCollectionManagement")});
    installEventFilter(this);
    // The button consumes its own mouse press, so the press doesn't travel up to buttonFrame,
    // whose filter would otherwise emit the signal a second time.
    connect(ui->goBtn, &QPushButton::clicked, this, &VEXSceneCollectionManagement::ShowSceneCollectionView);
    connect(ui->listview, &VEXSceneCollectionListView::TriggerEventEvent, this,
            &VEXSceneCollectionManagement::OnTriggerEnterEvent);
}

VEXSceneCollectionManagement::~VEXSceneCollectionManagement()
{
    delete ui;
}

void VEXSceneCollectionManagement::InitDefaultCollectionText(const QList<VEXSceneCollectionData> &records)
{
    // The flag is set on a private copy: the argument is const, and Qt's shared list detaches on
    // the first write, so the caller's records keep their own popupStyle.
    QList<VEXSceneCollectionData> copy = records;
    for (VEXSceneCollectionData &record : copy)
        record.popupStyle = true;
    ui->listview->InitWidgets(copy);
}

void VEXSceneCollectionManagement::AddSceneCollection(const QString &name, const QString &path)
{
    VEXSceneCollectionData record;
    record.name = name;
    record.path = path;
    record.popupStyle = true;
    ui->listview->GetModel()->Add(record);
}

void VEXSceneCollectionManagement::RemoveSceneCollection(const QString &name, const QString &path)
{
    VEXSceneCollectionData record;
    record.name = name;
    record.path = path;
    ui->listview->GetModel()->Remove(record);
}

void VEXSceneCollectionManagement::RenameSceneCollection(const QString &oldName, const QString &oldPath,
                                                         const QString &newName, const QString &newPath)
{
    // A rename to an empty name or path is dropped and the old row stays.
    if (newName.isEmpty() || newPath.isEmpty())
        return;
    VEXSceneCollectionData oldRecord;
    oldRecord.name = oldName;
    oldRecord.path = oldPath;
    VEXSceneCollectionData newRecord;
    newRecord.name = newName;
    newRecord.path = newPath;
    ui->listview->Rename(oldRecord, newRecord);
}

void VEXSceneCollectionManagement::SetCurrentText(const QString &name, const QString &path)
{
    ui->listview->GetModel()->SetCurrentData(name, path);
}

void VEXSceneCollectionManagement::Resize(int rows)
{
    // rows counts the bar as well: 2 gives a height of 81, of which the 40 px bar leaves 41 for
    // the list. The property has to be set before the style flush, since Qt doesn't re-evaluate
    // property selectors by itself when a property changes.
    ui->listview->setProperty("fixed", rows == 2);
    vex_flush_style(ui->listview);
    // Fixed, so that the menu that holds the popup lays it out at this size: with a plain resize the
    // menu gave it the list's own size hint and cut its bar off below the menu's edge. The menu is
    // rows x 40 + 3 high with a 1 px border above and below: the popup takes what lies between, so the
    // lower border stays in view (at the menu's full height it covered it and the menu ended flat).
    setFixedSize(198, rows * 40 + 1);
}

QList<VEXSceneCollectionData> VEXSceneCollectionManagement::GetDatas() const
{
    return ui->listview->GetDatas();
}

// Hover is exclusive: the first row that matches both name and path gets true and the others
// false, so with index 2 of four rows under the mouse the writes are false, false, true, false.
// With no match hovered stays -1 and the flag is cleared everywhere.
void VEXSceneCollectionManagement::OnTriggerEnterEvent(const QString &name, const QString &path)
{
    const QList<VEXSceneCollectionData> records = GetDatas();
    int hovered = -1;
    for (int i = 0; i < records.size(); ++i)
        if (records[i].name == name && records[i].path == path) {
            hovered = i;
            break;
        }
    for (int i = 0; i < records.size(); ++i)
        ui->listview->SetData(i, i == hovered, EnteredRole);
    ui->listview->UpdateWidgets();
}

// The filter observes and doesn't swallow: each path ends in the base call, so the bar still
// handles its own events.
bool VEXSceneCollectionManagement::eventFilter(QObject *object, QEvent *event)
{
    if (object == ui->buttonFrame) {
        switch (event->type()) {
        case QEvent::Leave:
            vex_flush_style(ui->buttonFrame, "status", QStringLiteral("normal"));
            break;
        case QEvent::Enter:
            vex_flush_style(ui->buttonFrame, "status", QStringLiteral("hover"));
            break;
        case QEvent::MouseButtonPress:
            // Emits on the press, while goBtn emits on the completed click. The clicked status
            // stays until the next Enter or Leave, as a release isn't handled here.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                vex_flush_style(ui->buttonFrame, "status", QStringLiteral("clicked"));
                VEX_UI_STEP(MAIN_SCENE_COLLECTION_MODULE, "scene set manager", "Mouse Left Button Click");
                emit ShowSceneCollectionView();
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(object, event);
}
