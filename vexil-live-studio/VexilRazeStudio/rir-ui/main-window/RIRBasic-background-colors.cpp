// Background colours of scene items in the source list: none, one of eight presets or a
// custom colour, kept in the item's private settings ("color-preset", "color") and
// painted by its row. The source menu's "ChangeBG" sub-menu offers them; a custom colour
// chosen in the colour dialog joins the collection's recent colours.
#include "RIRBasic.h"
#include "color-select.h"
#include "ui_RIRBasic.h"

#include <SourceTree.h>
#include <SourceTreeItem.h>
#include <VEXColorDialogView.h>

#include <QMenu>
#include <QWidgetAction>

namespace {

// Written as QColor::HexArgb writes it, alpha first: alpha 0x55 is 85 of 255, a third opaque, over
// full red.
constexpr const char *kDefaultCustomColor = "#55FF0000";

// The stored preset is 0 for no colour, 1 for a custom colour and 2 to 9 for the presets 1 to 8.
// The text is filled for a custom colour and empty otherwise. The settings reference is dropped
// when the method returns.
void storeColor(rir_sceneitem_t *item, long long preset, const char *color)
{
    RIRDataAutoRelease settings(rir_sceneitem_get_private_settings(item));
    rir_data_set_int(settings, "color-preset", preset);
    rir_data_set_string(settings, "color", color);
}

// Buttons are grouped by a part of their object name, "preset" or "custom", so those names must
// stay as they are. The search covers all descendants of the window.
template <typename Mark> void markButtons(QWidget *window, const QString &namePart, Mark mark)
{
    for (ColorButton *button : window->findChildren<ColorButton *>())
        if (button->objectName().contains(namePart))
            mark(button);
}

} // namespace

// The order is the preset number less one, and AddBackgroundColorMenu takes eight entries from it.
// Keep it in step with presetColorListWithOpacity: "#9e3737" is 158, 55, 55 there.
const QStringList &RIRBasic::presetColorList()
{
    static const QStringList colors{"#9e3737", "#9e9e37", "#379e37", "#6fd96f",
                                    "#379e9e", "#37379e", "#373737", "#63676f"};
    return colors;
}

const QStringList &RIRBasic::presetColorListWithOpacity()
{
    static const QStringList colors{"rgba(158,55,55,55%)",   "rgba(158,158,55,55%)", "rgba(55,158,55,55%)",
                                    "rgba(111,217,111,55%)", "rgba(55,158,158,55%)", "rgba(55,55,158,55%)",
                                    "rgba(55,55,55,55%)",    "rgba(99,103,111,55%)"};
    return colors;
}

static void ConfirmColor(SourceTree *tree, const QColor &color, const QModelIndexList &rows)
{
    // The bytes must live through the loop, because SetBgColor is handed a pointer into them. The
    // alpha is part of the text, so a transparent colour survives being stored.
    const QByteArray text = color.name(QColor::HexArgb).toUtf8();
    auto *model = tree->GetStm();
    for (const QModelIndex &index : rows) {
        // What the second argument points to depends on the first: text for CustomBg, an int index
        // for PresetBg, null for DefaultBg. A row without a widget is not painted, but its item
        // still gets the colour stored below.
        if (SourceTreeItem *row = tree->GetItemWidget(index.row()))
            row->SetBgColor(SourceTreeItem::CustomBg, const_cast<char *>(text.constData()));
        if (RIRSceneItem item = model->Get(index.row()))
            storeColor(item, 1, text.constData());
    }
}

QMenu *RIRBasic::AddBackgroundColorMenu(QMenu *menu, rir_sceneitem_t *item)
{
    RIRDataAutoRelease settings(rir_sceneitem_get_private_settings(item));
    // An item that was never coloured reads as 0 and so checks the "NoColor" entry.
    rir_data_set_default_int(settings, "color-preset", 0);
    const long long preset = rir_data_get_int(settings, "color-preset");
    const QString current = QString::fromUtf8(rir_data_get_string(settings, "color"));

    QAction *none = menu->addAction(QTStr("NoColor"), this, &RIRBasic::ColorChange);
    none->setCheckable(true);
    // On the two actions "bgColor" is the choice itself, 0 or 1. On the preset buttons below it is
    // the preset number from 1 to 8, and on the custom buttons a colour text. ColorChange
    // therefore looks at the kind of sender before it reads the property.
    none->setProperty("bgColor", 0);
    none->setChecked(preset == 0);
    QAction *custom = menu->addAction(QTStr("CustomColor"), this, &RIRBasic::ColorChange);
    custom->setCheckable(true);
    custom->setProperty("bgColor", 1);
    custom->setChecked(preset == 1);
    menu->addSeparator();

    colorWidgetAction = new QWidgetAction(menu);
    auto *selector = new ColorSelectNew(menu);
    colorSelect = selector;
    selector->setObjectName(QStringLiteral("colorSelectWidget"));
    colorWidgetAction->setObjectName(QStringLiteral("colorSelect"));
    selector->UpdateRecentColorOrder(recentColorConfig);
    selector->setAttribute(Qt::WA_MouseTracking, true);
    // The action takes ownership of the selector, so it is destroyed with the action, which
    // belongs to the menu.
    colorWidgetAction->setDefaultWidget(selector);

    for (int n = 1; n <= 8; ++n) {
        auto *button = selector->findChild<ColorButton *>(QStringLiteral("preset%1").arg(n));
        if (!button)
            continue;
        // Stored values run one ahead of the button numbers, as 1 is taken by the custom colour: a
        // stored 4 selects "preset3", whose colour is entry 2 of the list.
        button->SetSelect(preset == n + 1);
        button->SetColor(presetColorList().at(n - 1));
        button->setProperty("bgColor", n);
        connect(button, &QPushButton::released, this, &RIRBasic::ColorChange);
    }
    for (int n = 1; n <= 8; ++n) {
        auto *button = selector->findChild<ColorButton *>(QStringLiteral("custom%1").arg(n));
        if (!button)
            continue;
        // The match is on text, so a recent colour is marked only when it is spelled exactly like
        // the item's stored colour.
        button->SetSelect(preset == 1 && button->property("bgColor").toString() == current);
        connect(button, &QPushButton::released, this, &RIRBasic::ColorChange);
    }
    menu->addAction(colorWidgetAction);
    return menu;
}

void RIRBasic::ColorChange()
{
    const QModelIndexList rows = GetAllSelectedSourceItems();
    SourceTree *tree = ui->sources;
    auto *model = tree->GetStm();

    // The sender decides the path: a colour button applies its colour at once, a menu action
    // clears the colour or opens the dialog. Called directly instead of by a signal there is no
    // sender, and nothing happens.
    if (auto *button = qobject_cast<ColorButton *>(sender())) {
        if (rows.isEmpty())
            return;
        QWidget *window = button->window();
        if (button->objectName().contains(QLatin1String("preset"))) {
            const int preset = button->property("bgColor").toInt();
            for (const QModelIndex &index : rows) {
                // For "preset3" the property is 3: the row is painted with index 2 and the item
                // stores 4. The index is set anew for each row because SetBgColor gets a pointer
                // to a non-const int.
                int presetIndex = preset - 1;
                if (SourceTreeItem *row = tree->GetItemWidget(index.row()))
                    row->SetBgColor(SourceTreeItem::PresetBg, &presetIndex);
                if (RIRSceneItem item = model->Get(index.row()))
                    storeColor(item, preset + 1, "");
            }
            // The whole group is cleared before the pressed button is selected, as that button
            // belongs to the group; the other order would clear it again.
            markButtons(window, QStringLiteral("preset"), [](ColorButton *b) { b->SetSelect(false); });
            button->SetSelect(true);
            markButtons(window, QStringLiteral("custom"), [](ColorButton *b) { b->SetSelect(false); });
        } else if (button->objectName().contains(QLatin1String("custom"))) {
            ConfirmColor(tree, QColor::fromString(button->property("bgColor").toString()), rows);
            markButtons(window, QStringLiteral("custom"), [](ColorButton *b) { b->SetSelect(false); });
            button->SetSelect(true);
            markButtons(window, QStringLiteral("preset"), [](ColorButton *b) { b->SetSelect(false); });
        }
        return;
    }

    auto *action = qobject_cast<QAction *>(sender());
    if (!action || rows.isEmpty())
        return;
    const int choice = action->property("bgColor").toInt();
    // Here the choice is 0, "NoColor": the rows go back to the default background and an empty
    // colour is stored.
    if (choice != 1) {
        for (const QModelIndex &index : rows) {
            if (SourceTreeItem *row = tree->GetItemWidget(index.row()))
                row->SetBgColor(SourceTreeItem::DefaultBg, nullptr);
            if (RIRSceneItem item = model->Get(index.row()))
                storeColor(item, choice, "");
        }
        return;
    }

    // The custom colour dialog: live on the top row, stored on every row when chosen.
    rir_sceneitem_t *item = GetCurrentSceneItem();
    // The current item may be missing or have no row widget. The dialog still opens then; there is
    // just no live painting and no style to restore.
    SourceTreeItem *row = item ? GetItemWidgetFromSceneItem(item) : nullptr;
    const QString savedStyle = row ? row->styleSheet() : QString();
    RIRDataAutoRelease settings(item ? rir_sceneitem_get_private_settings(item) : nullptr);
    QString initial = settings ? QString::fromUtf8(rir_data_get_string(settings, "color")) : QString();
    // Items with a preset or no colour store an empty text, so the dialog starts from the default
    // for them.
    if (initial.isEmpty())
        initial = QString::fromLatin1(kDefaultCustomColor);

    auto *dialog = new VEXColorDialogView(QColor::fromString(initial), this);
    dialog->setObjectName(QStringLiteral("customColorDialog"));
    dialog->setWindowTitle(QTStr("CustomColor"));
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // Set before the signals are connected, so opening the dialog does not repaint the row.
    dialog->setCurrentColor(QColor::fromString(initial));
    // The row widget can be destroyed while the dialog runs its event loop; the guarded pointer
    // then turns null and the handlers skip it.
    QPointer<SourceTreeItem> guardedRow(row);
    connect(dialog, &VEXColorDialogView::currentColorChanged, this, [guardedRow](QColor color) {
        if (!guardedRow || !color.isValid())
            return;
        const QByteArray text = color.name(QColor::HexArgb).toUtf8();
        guardedRow->SetBgColor(SourceTreeItem::CustomBg, const_cast<char *>(text.constData()));
    });
    connect(dialog, &VEXColorDialogView::colorSelected, this, [this, tree, rows](QColor color) {
        if (!color.isValid())
            return;
        ConfirmColor(tree, color, rows);
        // Only a colour chosen in the dialog joins the recent colours; pressing a recent colour's
        // button does not pass here.
        UpdateSourceRecentColorConfig(color.name(QColor::HexArgb));
    });
    connect(dialog, &QDialog::rejected, this, [guardedRow, savedStyle] {
        if (!guardedRow)
            return;
        // Live painting changed the row's look but stored nothing, so putting the saved style back
        // is enough to undo it.
        guardedRow->setStyleSheet(savedStyle);
        guardedRow->OnMouseStatusChanged("normal");
    });
    // Blocks until the dialog is closed. With WA_DeleteOnClose set the dialog is deleted on the
    // way out, so it must not be used after this line.
    dialog->exec();
}
