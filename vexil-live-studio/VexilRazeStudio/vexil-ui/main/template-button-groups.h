#pragma once
// Look-ups shared by the template data helpers, whose buttons are filed by group name.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QMap>
#include <QPointer>
#include <QString>

// The name of the group holding the button of the template id (its "ID" property), or empty.
inline QString vex_template_group_of(const QMap<QString, QPointer<QButtonGroup>> &groups, int templateId)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!it.value())
            continue;
        for (QAbstractButton *button : it.value()->buttons())
            if (button->property("ID").toInt() == templateId)
                return it.key();
    }
    return {};
}
