/*
 * Builds one row of page settings and connects its two buttons. The constructor creates and lays
 * out the widgets, then initUI fills them from data and makes the connections, so it has to run
 * last. A tick travels from the button's toggled signal to itemSelected and is not written back to
 * data: isChecked tells the current state, getData the page as the row received it.
 */
#include "VEXOCB2bBroSettingsItem.h"

#include "ocb2b-docks-log.h"
#include "ocb2b-docks-pages.h"
#include "ocb2b-docks-resources.h"

#include <VEXLabels.h>
#include <vex-ui-css.h>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace {
constexpr int kUrlWidthLimit = 423;

QSpacerItem *fixedSpace(int width)
{
    // The caller passes the spacer to the layout, which then owns it.
    return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}
} // namespace

VEXOCB2bBroSettingsItem::VEXOCB2bBroSettingsItem(const VEXOCB2bBrowserSettingData &page, QWidget *parent)
    : QFrame(parent), data(page)
{
    setObjectName(QStringLiteral("VEXOCB2bBroSettingsItem"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(6, 0, 17, 0);
    selectedBtn = new QPushButton(this);
    selectedBtn->setObjectName(QStringLiteral("selectedBtn"));
    row->addWidget(selectedBtn);
    row->addItem(fixedSpace(24));
    realNameLabel = new VEXLabel(this, true);
    realNameLabel->setObjectName(QStringLiteral("realNameLabel"));
    realNameLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    row->addWidget(realNameLabel);
    row->addItem(fixedSpace(10));
    realUrlLabel = new VEXLabel(this, true);
    realUrlLabel->setObjectName(QStringLiteral("realUrlLabel"));
    row->addWidget(realUrlLabel);
    row->addItem(fixedSpace(6));
    linkBtn = new QPushButton(this);
    linkBtn->setObjectName(QStringLiteral("linkBtn"));
    row->addWidget(linkBtn);
    row->addStretch(1);
    vex_ocb2b_docks_init_resources();
    vex_add_css(this, {QStringLiteral("VEXOCB2bBrowserSettings")});
    initUI();
}

void VEXOCB2bBroSettingsItem::initUI()
{
    selectedBtn->setCheckable(true);
    // Set before the connection below, so building a row emits no itemSelected; the style is
    // therefore refreshed by hand.
    selectedBtn->setChecked(data.selected);
    vex_flush_style(selectedBtn, "checked", data.selected);
    connect(selectedBtn, &QPushButton::toggled, this, [this](bool checked) {
        vex_flush_style(selectedBtn, "checked", checked);
        emit itemSelected(checked);
    });
    connect(linkBtn, &QPushButton::clicked, this, [this] {
        // The list holds web pages only; a row is never a way to open anything else.
        if (!ocb2bIsWebPage(data.url)) {
            OCB2B_DOCKS_WARN("A support page that is not a web page is not opened");
            return;
        }
        QDesktopServices::openUrl(QUrl(data.url));
    });
    realNameLabel->SetText(data.name);
    realUrlLabel->SetText(data.url);
    // As wide as the text, up to the limit: an address of 300 pixels gets 300, one of 600 gets
    // 423.
    realUrlLabel->setFixedWidth(std::min(realUrlLabel->fontMetrics().horizontalAdvance(data.url), kUrlWidthLimit));
}

void VEXOCB2bBroSettingsItem::setChecked(bool checked)
{
    // The button emits toggled only on a real change, so setting the same state again sends no
    // itemSelected.
    selectedBtn->setChecked(checked);
    vex_flush_style(selectedBtn, "checked", checked);
}

bool VEXOCB2bBroSettingsItem::isChecked() const
{
    return selectedBtn->isChecked();
}
