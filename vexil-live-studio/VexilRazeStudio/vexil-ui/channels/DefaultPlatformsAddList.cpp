#include "DefaultPlatformsAddList.h"

#include "ChannelCommandFunctions.h"
#include "channel-images.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXLoginDataHandler.h>
#include <VEXSyncServerManager.h>
#include <channel-data.h>
#include <liblog.h>
#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

using namespace channel_data;

DefaultPlatformsAddList::DefaultPlatformsAddList(QWidget *parent) : QFrame(parent)
{
    vex_channels_init_resources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DefaultPlatformsAddList"));
    resize(944, 29);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    content = new QFrame(this);
    content->setObjectName(QStringLiteral("ContentFrame"));
    content->setMinimumSize(0, 0);
    content->setFrameShape(QFrame::NoFrame);
    content->setFrameShadow(QFrame::Raised);
    platforms = new QHBoxLayout(content);
    platforms->setObjectName(QStringLiteral("DefaultPlatformsLayout"));
    platforms->setSpacing(0);
    platforms->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content, 0, Qt::AlignTop);
    row->addItem(new QSpacerItem(469, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setWindowTitle(QCoreApplication::translate("DefaultPlatformsAddList", "Frame"));

    for (const QString &name : getDefaultPlatforms(VEXSyncServerManager::instance()->getSupportedPlatformsList()))
        addPlatform(name);
    auto *space = new QLabel(content);
    space->setObjectName(QStringLiteral("spaceLabel"));
    platforms->addWidget(space);
    vex_add_css(this, {QStringLiteral("DefaultPlatformsAddList")});
}

DefaultPlatformsAddList::~DefaultPlatformsAddList() = default;

void DefaultPlatformsAddList::addPlatform(const QString &name)
{
    const QString fixed = channleNameConvertFixPlatformName(name);
    auto *button = new QToolButton(content);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->installEventFilter(this);
    auto *hover = new QToolButton(button);
    hover->setObjectName(QStringLiteral("hoverBtn"));
    hover->setToolButtonStyle(Qt::ToolButtonIconOnly);
    hover->setProperty(g_channelName.toUtf8().constData(), name);
    if (fixed.contains(QLatin1String("ORBIN Cloud B2B")))
        hover->setProperty(g_fixPlatformName.toUtf8().constData(), QStringLiteral("OCB2B"));
    hover->hide();
    connect(hover, &QToolButton::clicked, this, &DefaultPlatformsAddList::runBtnCMD, Qt::QueuedConnection);
    platforms->addWidget(button);
    setIcon(button, name);
    if (fixed == QLatin1String("ORBIN Cloud B2B")) {
        connect(VEXLoginDataHandler::instance(), &VEXLoginDataHandler::updateOCB2BIcon, button,
                [button, name] { setIcon(button, name); });
    } else if (fixed == QLatin1String("Custom RTMP")) {
        connect(VEXSyncServerManager::instance(), &VEXSyncServerManager::libraryNeedUpdate, button,
                [button, name] { setIcon(button, name); });
    }
}

void DefaultPlatformsAddList::setIcon(QToolButton *button, const QString &name)
{
    if (vex_get_app_exiting())
        return;
    QString image;
    QSize size(360, 132);
    if (name.contains(QLatin1String("Custom RTMP"))) {
        image = g_defaultRTMPAddButtonIcon;
    } else {
        image =
            getPlatformImageFromName(name, DashboardButtonIcon, QStringLiteral("btn-mych.+"), QStringLiteral("\\.svg"));
        if (channleNameConvertFixPlatformName(name).contains(QLatin1String("ORBIN Cloud B2B"))) {
            button->setObjectName(QStringLiteral("OCB2B"));
            size = QSize(380, 132);
        }
    }
    QIcon icon;
    if (QFileInfo(image).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        icon.addPixmap(vex_shared_paint_svg(image, size), QIcon::Normal, QIcon::Off);
    else
        icon.addFile(image, QSize(), QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
}

QToolButton *DefaultPlatformsAddList::platformButton(const QString &objectName) const
{
    for (int i = 0; i < platforms->count(); ++i) {
        auto *button = qobject_cast<QToolButton *>(platforms->itemAt(i)->widget());
        if (button && button->objectName() == objectName)
            return button;
    }
    return nullptr;
}

void DefaultPlatformsAddList::runBtnCMD() const
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    const QVariant value = button->property(g_channelName.toUtf8().constData());
    const QString cmd = value.isValid() ? value.toString() : QStringLiteral("add");
    const QByteArray control = (QStringLiteral("Default Platform") + cmd).toUtf8();
    VEX_UI_STEP(CHANNELS_MODULE, control.constData(), "clicked");
    button->hide();
    runCMD(cmd);
}

bool DefaultPlatformsAddList::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button)
        return false;
    QToolButton *hover = button->findChild<QToolButton *>();
    if (!hover || !hover->isEnabled())
        return false;
    if (event->type() == QEvent::Enter) {
        hover->resize(button->size());
        hover->show();
        return true;
    }
    if (event->type() == QEvent::Leave) {
        hover->hide();
        return true;
    }
    return false;
}

void DefaultPlatformsAddList::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(QCoreApplication::translate("DefaultPlatformsAddList", "Frame"));
}
