/*
 * Lays out the about dialog as one fixed column and reports the user's choice through the dialog
 * result. The constructor does nearly all the work: it builds the rows from top to bottom, fixes
 * the window size, then fills in the version text and decides whether the update button can be
 * used. A click on that button merely accepts the dialog, so the update check itself is left to
 * whoever opened it.
 */
#include "VEXAboutView.h"
#include "app-dialogs-resources.h"

#include <vex-app-info.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Wraps a widget in a row that centres it at its own size instead of stretching it. The row has no
// parent yet; the caller must hand it to addLayout, which takes ownership.
QHBoxLayout *centredRow(QWidget *widget, const char *name)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(0);
    row->addWidget(widget, 0, Qt::AlignCenter);
    return row;
}

// A gap of exactly that height, as the vertical policy is Fixed. The layout owns it once it is
// passed to addItem.
QSpacerItem *fixedSpacer(int height)
{
    return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

} // namespace

VEXAboutView::VEXAboutView(QWidget *parent) : VEXDialogView(parent, {}, VEXToplevelWidget::NoCreateWinId)
{
    setResizeEnabled(false);
    vex_init_app_dialogs_resources();
    vex_set_css(this, {QStringLiteral("VEXAboutView")});

    QWidget *form = content();
    form->setObjectName(QStringLiteral("VEXAboutView"));
    auto *verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // Kept in a variable because its height is changed at the end of the constructor.
    auto *topSpacer = fixedSpacer(11);
    verticalLayout->addItem(topSpacer);
    auto *logoLabel = new QLabel(form);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setFixedSize(100, 87);
    verticalLayout->addLayout(centredRow(logoLabel, "horizontalLayout"));
    verticalLayout->addItem(fixedSpacer(21));
    auto *logoInfoLabel = new QLabel(form);
    logoInfoLabel->setObjectName(QStringLiteral("logoInfoLabel"));
    logoInfoLabel->setFixedSize(175, 15);
    verticalLayout->addLayout(centredRow(logoInfoLabel, "horizontalLayout_2"));
    verticalLayout->addItem(fixedSpacer(15));
    m_versionLabel = new QLabel(form);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setFixedHeight(16);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    verticalLayout->addLayout(centredRow(m_versionLabel, "horizontalLayout_3"));
    verticalLayout->addItem(fixedSpacer(55));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    buttonRow->setSpacing(0);
    // Equal stretches on both sides keep the button centred at whatever width its caption needs.
    buttonRow->addStretch(1);
    m_checkUpdateButton = new QPushButton(tr("MainFrame.SideBar.Help.checkUpdate"), form);
    m_checkUpdateButton->setObjectName(QStringLiteral("checkUpdateButton"));
    // At least 150 wide, but with no upper limit on the width, so a longer translated caption can
    // widen the button; its height stays between 34 and 40.
    m_checkUpdateButton->setMinimumSize(150, 34);
    m_checkUpdateButton->setMaximumHeight(40);
    m_checkUpdateButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_checkUpdateButton->setCursor(Qt::ArrowCursor);
    buttonRow->addWidget(m_checkUpdateButton);
    buttonRow->addStretch(1);
    verticalLayout->addLayout(buttonRow);
    verticalLayout->addItem(fixedSpacer(20));
    auto *rightLabel = new QLabel(QStringLiteral("Copyright \u00a9 Vexil Corp. All rights reserved."), form);
    rightLabel->setObjectName(QStringLiteral("rightLabel"));
    rightLabel->setFixedHeight(20);
    rightLabel->setAlignment(Qt::AlignCenter);
    verticalLayout->addLayout(centredRow(rightLabel, "horizontalLayout_4"));
    verticalLayout->addItem(fixedSpacer(20));
    connect(m_checkUpdateButton, &QPushButton::clicked, this, &VEXAboutView::on_checkUpdateButton_clicked);

    // Before scaling, the rows other than the button add up to 320 with the top gap at its final
    // 51; the button brings that to between 354 and 360. A taller row or gap therefore needs a
    // larger size here.
    initSize(calcSize(QSize(342, 360)));
    setFixedSize(initialSize());
    resize(initialSize());

    // The dialog's own texts go through its translation context, as the installed translator serves them.
    m_versionLabel->setText(QStringLiteral("%1 %2").arg(tr("Main.About.Text.Currentversion"), programVersion()));
    // Decided once: an output that stops while the dialog is open leaves it disabled.
    m_checkUpdateButton->setEnabled(!vex_is_output_actived());
    // The top gap grows from 11 to 51, which moves every row down by 40.
    topSpacer->changeSize(0, 51, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A layout does not notice changeSize on a spacer it already holds, so it has to be told to
    // drop its cached sizes.
    verticalLayout->invalidate();
    setWindowTitle(tr("Mac.Title.About"));
    // The title-bar button and Escape close it unaccepted.
    setEscapeCloseEnabled(true);
    // Hiding depends on a real event; a null one still gets the answer true.
    setCloseEventCallback([this](QCloseEvent *event) {
        if (event)
            hide();
        return true;
    });
}

VEXAboutView::~VEXAboutView() = default;

// Static, so the version can be read without creating a dialog.
QString VEXAboutView::programVersion()
{
    return vex_get_vexil_version_string();
}

void VEXAboutView::on_checkUpdateButton_clicked()
{
    // Ends the dialog with the accepted result, which tells this button apart from a plain close.
    accept();
}
