#pragma once
// Menu steps of the probes, done with the pointer as a user does.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

// Opens the menu bar's menu that holds the action (and the sub-menus on the way) with the
// pointer and clicks the entry, as a user does; false when a step is not there.
inline bool vex_probe_choose_from_menu_bar(QMenuBar *bar, QAction *action)
{
    QList<QMenu *> path;
    std::function<bool(QMenu *)> holds = [&](QMenu *menu) {
        for (QAction *entry : menu->actions())
            if (entry == action || (entry->menu() && holds(entry->menu()))) {
                path.prepend(menu);
                return true;
            }
        return false;
    };
    for (QAction *top : bar->actions())
        if (top->menu() && holds(top->menu()))
            break;
    if (path.isEmpty())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()->menuAction()).center());
    if (!QTest::qWaitFor([&] { return path.first()->isVisible(); }, 10000))
        return false;
    for (qsizetype i = 1; i < path.size(); ++i) {
        QTest::mouseClick(path[i - 1], Qt::LeftButton, {}, path[i - 1]->actionGeometry(path[i]->menuAction()).center());
        if (!QTest::qWaitFor([&] { return path[i]->isVisible(); }, 10000))
            return false;
    }
    const QRect place = path.last()->actionGeometry(action);
    if (place.isEmpty())
        return false;
    QTest::mouseClick(path.last(), Qt::LeftButton, {}, place.center());
    return true;
}
