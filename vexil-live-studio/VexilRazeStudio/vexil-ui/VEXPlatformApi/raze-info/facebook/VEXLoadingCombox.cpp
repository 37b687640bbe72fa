/*
 * Combines a checkable button with a VEXLoadingComboxMenu that it owns. The show methods fill the
 * menu and then run it below the button, while the update methods only replace the rows. The
 * menu's show and hide signals drive the checked state, and a click on a title row comes back as
 * clickItemIndex. The choice lives in m_title and m_id, which decide the row that is marked on the
 * next filling.
 */
#include "VEXLoadingCombox.h"

#include "VEXLoadingComboxItemData.h"
#include "VEXLoadingComboxMenu.h"

#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QSpacerItem>

namespace {

const QString kNormalArrow = QStringLiteral(":/channels/resource/images/orbinshopping/txt-dropbox-open-normal.svg");
const QString kDisabledArrow = QStringLiteral(":/channels/resource/images/orbinshopping/txt-dropbox-open-disable.svg");

} // namespace

VEXLoadingCombox::VEXLoadingCombox(QWidget *parent) : QPushButton(parent)
{
    setDefault(false);
    setAutoDefault(false);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXLoadingCombox"));
    resize(558, 91);
    setCheckable(true);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(m_titleLabel);
    layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_arrowLabel = new QLabel(this);
    m_arrowLabel->setObjectName(QStringLiteral("arrowLabel"));
    m_arrowLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_arrowLabel);
    setWindowTitle(QString::fromUtf8(Str("Form")));

    m_menu = new VEXLoadingComboxMenu(this);
    // The checked state follows the menu's own signals, so it is right however the menu closes: by
    // a choice, by hidenMenuView or by a press elsewhere.
    connect(
        m_menu, &QMenu::aboutToHide, m_menu, [this] { showComboListView(false); }, Qt::DirectConnection);
    connect(
        m_menu, &QMenu::aboutToShow, m_menu, [this] { showComboListView(true); }, Qt::DirectConnection);
    connect(m_menu, &VEXLoadingComboxMenu::itemDidSelect, this, [this](QListWidgetItem *item) { itemDidSelect(item); });
    installEventFilter(this);
    vex_add_css(this, {QStringLiteral("VEXLoadingCombox")});
    vex_flush_style(m_titleLabel);
}

VEXLoadingCombox::~VEXLoadingCombox() = default;

// Opens the menu at the button's lower left corner. exec() returns only after the menu has closed,
// so the show methods block their caller until then.
void VEXLoadingCombox::execMenu()
{
    m_menu->exec(mapToGlobal(QPoint(0, height())));
}

void VEXLoadingCombox::showLoadingView()
{
    m_menu->showLoading(this);
    execMenu();
}

void VEXLoadingCombox::showMenuView()
{
    execMenu();
}

void VEXLoadingCombox::showTitlesView(const QList<QString> &titles)
{
    updateTitlesView(titles);
    execMenu();
}

// Finds the chosen row by its full title: with titles A, B, C and m_title B, row 1 is marked. Of
// equal titles the first is marked; use the id variant where titles can repeat.
void VEXLoadingCombox::updateTitlesView(const QList<QString> &titles)
{
    const int index = titles.indexOf(m_title);
    m_menu->showTitleListView(this, index < 0 ? VEXLoadingComboxMenu::kNoSelection : index, titles);
}

void VEXLoadingCombox::showTitleIdsView(const QList<QString> &titles, const QList<QString> &ids)
{
    updateTitleIdsView(titles, ids);
    execMenu();
}

void VEXLoadingCombox::updateTitleIdsView(const QList<QString> &titles, const QList<QString> &ids)
{
    // Rows and ids are matched by position, so lists of different length are refused and the menu
    // keeps its rows.
    if (titles.size() != ids.size())
        return;
    const int index = ids.indexOf(m_id);
    m_menu->showTitleListView(this, index < 0 ? VEXLoadingComboxMenu::kNoSelection : index, titles);
}

void VEXLoadingCombox::refreshGuideView(const QString &text)
{
    m_menu->showGuideTipView(this, text);
}

void VEXLoadingCombox::hidenMenuView()
{
    m_menu->hide();
}

void VEXLoadingCombox::setComboBoxTitleData(const QString &title, const QString &id)
{
    m_title = title;
    m_id = id;
    // The label gets only the shortened text. The full title stays in m_title, which
    // updateTitlesView compares and eventFilter shortens again.
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, m_titleLabel->width()));
}

// Loading and guide rows are ignored and leave the menu open. For a title row the menu is hidden
// before the signal goes out. The stored choice is not touched here.
void VEXLoadingCombox::itemDidSelect(const QListWidgetItem *item)
{
    const auto data = item->data(Qt::UserRole).value<VEXLoadingComboxItemData>();
    if (data.type != VEXLoadingComboxItemTitle)
        return;
    m_menu->hide();
    emit clickItemIndex(data.index);
}

void VEXLoadingCombox::styleLabels(bool enabled)
{
    m_titleLabel->setStyleSheet(enabled ? QStringLiteral("color:white;") : QStringLiteral("color:#666666;"));
    m_arrowLabel->setStyleSheet(QStringLiteral("image:url(\"%1\");").arg(enabled ? kNormalArrow : kDisabledArrow));
}

void VEXLoadingCombox::showComboListView(bool opening)
{
    setChecked(opening);
    styleLabels(isEnabled());
    vex_flush_style(this);
}

// The button filters its own events to recolour the labels when it is enabled or disabled, and to
// fit the title after a layout request. Shortening starts from m_title, so a wider label regains
// characters cut earlier. No event is swallowed.
bool VEXLoadingCombox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::EnabledChange)
            styleLabels(isEnabled());
        else if (event->type() == QEvent::LayoutRequest)
            m_titleLabel->setText(
                m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, m_titleLabel->width()));
    }
    return QPushButton::eventFilter(watched, event);
}
