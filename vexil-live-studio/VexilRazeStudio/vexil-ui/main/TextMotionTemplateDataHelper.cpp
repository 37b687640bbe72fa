/*
 * Builds the template buttons from the text-motion category and keeps one of them checked.
 * initTemplateButtons empties the groups and fills them again, skipping items with a malformed or
 * unmet version limit or without a thumbnail on disk; a click then runs updateButtonsStyle, which
 * unchecks the others across the groups. The lower-case group id is the key of the map, so
 * getTemplateButtons finds a group whatever the case of the name. initTemplateButtons has to run
 * before buttons are asked for.
 */
#include "TextMotionTemplateDataHelper.h"
#include "template-button-groups.h"
#include "CategoryTextTemplate.h"
#include "TextMotionRemoteDataHandler.h"

#include <VEXPropertyModel.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-version.h>

#include <QFileInfo>
#include <QVersionNumber>

namespace {
constexpr char kModule[] = "text-template";
constexpr int kFallbackTemplateId = 1600;

// The last underscore-separated field of an item id as a number; 0 when it is none.
int templateNumber(const QString &itemId)
{
    // An id ending in _1600 gives 1600; one without an underscore is read whole, so plain digits
    // count and other text gives 0.
    bool ok = false;
    const int number = itemId.section(QLatin1Char('_'), -1).toInt(&ok);
    return ok ? number : 0;
}
} // namespace

TextMotionTemplateDataHelper::TextMotionTemplateDataHelper(QObject *parent) : QObject(parent) {}

QButtonGroup *TextMotionTemplateDataHelper::groupOf(const QString &key)
{
    // A reference into the map: a missing entry is added as null, and a group deleted elsewhere
    // reads as null, so both are made anew under the same key.
    QPointer<QButtonGroup> &group = groups[key];
    if (!group) {
        group = new QButtonGroup;
        // An exclusive group would refuse to uncheck its checked button, and resetButtonStyle
        // could not clear the choice.
        group->setExclusive(false);
    }
    return group;
}

void TextMotionTemplateDataHelper::initTemplateButtons()
{
    const QList<vex::rsm::Group> categoryGroups = CategoryTextTemplate::instance().getGroups();
    if (groups.isEmpty())
        for (const vex::rsm::Group &group : categoryGroups)
            groupOf(group.groupId().toLower());
    // groupOf runs before the loop body and replaces a deleted group, so it.value() is not null
    // there.
    for (auto it = groups.begin(); it != groups.end(); ++it)
        for (QAbstractButton *button : groupOf(it.key())->buttons())
            it.value()->removeButton(button);

    const QVersionNumber version(vex_get_vexil_version_major(), vex_get_vexil_version_minor(),
                                 vex_get_vexil_version_patch());
    for (const vex::rsm::Group &group : categoryGroups) {
        const QString key = group.groupId().toLower();
        QButtonGroup *buttons = groupOf(key);
        for (const vex::rsm::Item &item : group.items()) {
            const QByteArray itemId = item.itemId().toUtf8();
            const QString limit = item.attr(QStringList{"properties", "versionLimit"}).toString();
            if (!limit.isEmpty()) {
                const std::optional<bool> met = vex_check_version(limit.toUtf8(), version);
                if (!met) {
                    VEX_LOG_WARN(kModule, "item: %s, version: %s is a wrong format", itemId.constData(),
                                 qUtf8Printable(limit));
                    continue;
                }
                if (!*met) {
                    VEX_LOG_INFO(kModule, "item: %s, version: %s cannot be supported", itemId.constData(),
                                 qUtf8Printable(limit));
                    continue;
                }
            }
            const QString thumbnail = item.file(0);
            if (thumbnail.isEmpty() || !QFileInfo::exists(thumbnail))
                continue;
            auto *button = new TextMotionTemplateButton;
            button->setTemplateText(item.itemId());
            const int number = templateNumber(item.itemId());
            button->setProperty("ID", number);
            connect(button, &QAbstractButton::clicked, this, &TextMotionTemplateDataHelper::updateButtonsStyle);
            button->setGroupName(key);
            button->attachGifResource(thumbnail, -1);
            buttons->addButton(button, number);
        }
    }
}

QMap<int, QString> TextMotionTemplateDataHelper::getTemplateNames()
{
    return TextMotionRemoteDataHandler::instance()->templateNames();
}

QList<QString> TextMotionTemplateDataHelper::getTemplateNameList()
{
    return getTemplateNames().values();
}

QButtonGroup *TextMotionTemplateDataHelper::getTemplateButtons(const QString &groupName)
{
    // Reads with value(), as operator[] would add an empty entry for an unknown name and keep
    // initTemplateButtons from seeing an empty map.
    return groups.value(groupName.toLower());
}

void TextMotionTemplateDataHelper::resetButtonStyle()
{
    for (QButtonGroup *group : groups)
        if (group)
            for (QAbstractButton *button : group->buttons())
                button->setChecked(false);
}

QString TextMotionTemplateDataHelper::findTemplateGroupStr(const int &templateId)
{
    return vex_template_group_of(groups, templateId);
}

int TextMotionTemplateDataHelper::getDefaultTemplateId()
{
    const QList<vex::rsm::Group> categoryGroups = CategoryTextTemplate::instance().getGroups();
    if (categoryGroups.isEmpty())
        return kFallbackTemplateId;
    const QList<vex::rsm::Item> items = categoryGroups.first().items();
    if (items.isEmpty())
        return kFallbackTemplateId;
    bool ok = false;
    // The second field, not the last: an id like text_1601 gives 1601. The fallback covers a
    // missing group or item only; an unreadable number gives 0.
    const int id = items.first().itemId().section(QLatin1Char('_'), 1, 1).toInt(&ok);
    return ok ? id : 0;
}

void TextMotionTemplateDataHelper::removeParent()
{
    // Without a parent the buttons outlive the window that showed them, since a QObject deletes
    // its children.
    for (QButtonGroup *group : groups)
        if (group)
            for (QAbstractButton *button : group->buttons())
                button->setParent(nullptr);
}

void TextMotionTemplateDataHelper::updateButtonsStyle() const
{
    // sender() is null outside a signal; a direct call would therefore uncheck the whole set.
    auto *clicked = qobject_cast<QAbstractButton *>(sender());
    for (QButtonGroup *group : groups) {
        if (!group)
            continue;
        for (QAbstractButton *button : group->buttons()) {
            if (button == clicked) {
                // A click on the checked button may have toggled it off; checking it again keeps
                // the choice.
                if (!button->isChecked())
                    button->setChecked(true);
            } else if (button->isChecked()) {
                button->setChecked(false);
            }
        }
    }
}
