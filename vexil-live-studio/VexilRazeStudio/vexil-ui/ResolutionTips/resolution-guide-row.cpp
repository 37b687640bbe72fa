/*
 * Builds the widgets that rows of the resolution guide share and turns a policy's icon name into a
 * file path. The two column builders append to the row's layout, so the order of the calls is the
 * order from left to right. Widgets belong to the parent they are given, and the returned pointers
 * are borrowed.
 */
#include "resolution-guide-row.h"
#include "resolution-tips-constants.h"
#include "resolution-tips-log.h"

#include <ComplexHeaderIcon.h>
#include <rir-app-text.h>
#include <vex-frontend-paths.h>

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace resolution_rows {

ComplexHeaderIcon *addPlatformIcon(QWidget *row, QHBoxLayout *rowLayout)
{
    auto *iconFrame = new QFrame(row);
    iconFrame->setObjectName(QStringLiteral("IconFrame"));
    auto *iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new ComplexHeaderIcon(iconFrame);
    icon->setObjectName(QStringLiteral("PlatformIcon"));
    icon->setFixedSize(46, 46);
    icon->setPadding(0);
    iconLayout->addWidget(icon, 0, Qt::AlignTop);
    rowLayout->addWidget(iconFrame);
    return icon;
}

// Writes through columnLayout unconditionally, so it must point to a variable. The column starts
// empty; the caller fills it through that layout.
QFrame *addMiddleColumn(QWidget *row, QHBoxLayout *rowLayout, int topMargin, QVBoxLayout **columnLayout)
{
    auto *column = new QFrame(row);
    column->setObjectName(QStringLiteral("MiddleFrame"));
    column->setFixedWidth(163);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, topMargin, 0, 0);
    rowLayout->addWidget(column);
    *columnLayout = layout;
    return column;
}

// The button is neither placed in a layout nor connected here; the caller does both.
QPushButton *makeApplyButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(resolution_constants::kApplyButton));
    button->setFlat(true);
    button->setText(QString::fromUtf8(Str("ResolutionGuide.Apply")));
    return button;
}

// Checks the name as text first and the resolved file second, because a harmless looking name can
// still be a link. An empty result stands for every refusal and for a file that is not there.
QString syncedPolicyIcon(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    // The name comes from a downloaded policy: only a relative name that stays
    // inside the policy folder is looked up, never "../" or an absolute path.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._/-]+$"));
    // Only a whole ".." component is refused: "images/../x.png" fails, "a..b.png" passes.
    // Backslash and colon are not in the allowed set, so Windows drive paths fail as well.
    if (!plainName.match(icon).hasMatch() || icon.startsWith(QLatin1Char('/')) ||
        icon.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        if (icon.contains(QStringLiteral("..")))
            RESOLUTION_LOG_WARN("a policy icon outside the policy folder is ignored");
        return {};
    }
    const QString folder = vex_get_user_path(QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC"));
    if (folder.isEmpty())
        return {};
    const QString synced = folder + QLatin1Char('/') + icon;
    const QFileInfo file(synced);
    if (!file.isFile())
        return {};
    // A link inside the folder must not lead out of it either.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling folder whose name merely begins with the root's name from
    // matching.
    if (root.isEmpty() || !file.canonicalFilePath().startsWith(root + QLatin1Char('/'))) {
        RESOLUTION_LOG_WARN("a policy icon outside the policy folder is ignored");
        return {};
    }
    RESOLUTION_LOG_INFO("use sync server path ! path is %s", synced.toUtf8().constData());
    return synced;
}

} // namespace resolution_rows
