#include "VEXRazeInfoSearchListWidget.h"
#include "raze-info-constants.h"

#include <VEXAPICommon.h>
#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>

using namespace raze_info_constants;

namespace {

const QPixmap &defaultIcon()
{
    static const QPixmap icon(QString::fromLatin1(kDefaultCategoryIcon));
    return icon;
}

void showIcon(QLabel *label, const QString &path)
{
    QPixmap pixmap;
    if (pixmap.load(path))
        label->setPixmap(pixmap);
}

} // namespace

VEXRazeInfoSearchListWidget::VEXRazeInfoSearchListWidget(QWidget *parent) : QListWidget(parent)
{
    Q_INIT_RESOURCE(raze_kit);
    vex_add_css(this, {QStringLiteral("VEXSearchCombobox")});
}

void VEXRazeInfoSearchListWidget::showList(const std::vector<VEXSearchData> &list, const QString &message)
{
    m_datas = list;
    clear();
    setProperty("isEmpty", list.empty());
    vex_flush_style_recursive(this, 1);
    if (list.empty()) {
        auto *item = new QListWidgetItem(message.isEmpty() ? QString::fromUtf8(Str("facebook.liveinfo.game.empty.list"))
                                                           : message);
        item->setData(Qt::UserRole, QVariant::fromValue(VEXSearchData()));
        addItem(item);
        return;
    }
    // One download per picture, shared by the rows that show it.
    QMap<QString, QList<QPointer<QLabel>>> waiting;
    for (const VEXSearchData &data : list) {
        auto *item = new QListWidgetItem(data.name);
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("rootWidget"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("categoryIconLabel"));
        icon->setAttribute(Qt::WA_Hover, false);
        icon->setScaledContents(true);
        icon->setPixmap(defaultIcon());
        auto *name = new QLabel(data.name, row);
        name->setObjectName(QStringLiteral("categoryLabel"));
        name->setAttribute(Qt::WA_Hover, false);
        layout->addWidget(icon);
        layout->addWidget(name, 1);
        addItem(item);
        setItemWidget(item, row);
        item->setData(Qt::UserRole, QVariant::fromValue(data));

        if (data.logoUrl.isEmpty())
            continue;
        const QString path = VEXAPICommon::getMd5ImagePath(data.logoUrl);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            showIcon(icon, path);
            continue;
        }
        waiting[data.logoUrl].append(QPointer<QLabel>(icon));
    }
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        const QList<QPointer<QLabel>> labels = it.value();
        VEXAPICommon::downloadImageAsync(
            labels.first().data(), it.key(),
            [labels](bool ok, const QString &file) {
                if (!ok)
                    return;
                for (const QPointer<QLabel> &label : labels) {
                    if (label)
                        showIcon(label, file);
                }
            },
            false, VEXAPICommon::getMd5ImagePath(it.key()));
    }
}
