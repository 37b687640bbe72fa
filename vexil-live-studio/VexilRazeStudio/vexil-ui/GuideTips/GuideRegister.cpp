/*
 * Takes a guide tip from its JSON entry to a live frame: the entry becomes a GuideRegister, its
 * dotted object-name paths are resolved to widgets, and the result feeds a VEXGuideTipsFrame. The
 * steps share one GuideRegister and run in that order, with isBuilt marking that both main widgets
 * were found. The lookups search the application's top-level windows by object name.
 */
#include "GuideRegister.h"
#include "VEXGuideTipsFrame.h"
#include "guide-tips-constants.h"
#include "guide-tips-log.h"

#include <rir-app-text.h>

#include <QApplication>
#include <QMetaEnum>

using namespace guide_tip_space;

namespace {

QString stringOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A path's segments, empty ones dropped; nothing when none is left.
QWidget *resolvePath(const QString &path)
{
    const QList<QString> names = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return names.isEmpty() ? nullptr : getWidgetFromTop(names);
}

} // namespace

// An absent key reads as an empty string, and a watch type that is no WatchType key becomes -1.
GuideRegister convertJsonToGuideRegister(const QJsonObject &object)
{
    GuideRegister guide;
    guide.sourceText = stringOf(object, g_sourceText);
    guide.aliginWidgetName = stringOf(object, g_aliginWidgetName);
    guide.refrenceWidgetName = stringOf(object, g_refrenceWidget);
    guide.otherListenedWidgetNames = stringOf(object, g_otherListenedWidgets).split(QLatin1Char(','));
    guide.displayOS = stringOf(object, g_displayOS);
    const QMetaEnum types = QMetaEnum::fromType<VEXGuideTipsFrame::WatchType>();
    bool known = false;
    const int type = types.keyToValue(stringOf(object, g_watchType).toUtf8().constData(), &known);
    guide.watchType = known ? type : -1;
    VEX_LOG_INFO(GUIDE_REGISTER_MODULE, "this new guide display os is %s", guide.displayOS.toUtf8().constData());
    return guide;
}

// Can be called again until it succeeds: when a path does not resolve, isBuilt stays false and the
// next call searches anew.
void buildGuideTip(GuideRegister &guide)
{
    if (guide.isBuilt)
        return;
    QWidget *align = resolvePath(guide.aliginWidgetName);
    if (!align)
        return;
    guide.aliginWidget = align;
    QWidget *reference = resolvePath(guide.refrenceWidgetName);
    if (!reference)
        return;
    guide.refrenceWidget = reference;
    guide.listenedWidgets = getWidgets(guide.otherListenedWidgetNames);
    guide.isBuilt = true;
}

VEXGuideTipsFrame *createTipFrameFromRegister(GuideRegister &guide)
{
    auto *frame = new VEXGuideTipsFrame(guide.aliginWidget.data());
    frame->setAliginWidget(guide.aliginWidget.data());
    frame->setBackgroundWidget(guide.refrenceWidget.data());
    frame->setBackgroundColor(QColor(255, 255, 255, 244));
    frame->addListenedWidgets(guide.listenedWidgets);
    frame->setWatchType(guide.watchType);
    frame->setText(QString::fromUtf8(Str(guide.sourceText.toUtf8().constData())));
    guide.tipFrame = frame;
    return frame;
}

QWidget *getWidget(const QString &name, QWidget *root)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    return root->findChild<QWidget *>(name, Qt::FindChildrenRecursively);
}

// Each name is searched at any depth below the widget found before it, so a path may skip levels.
// An empty list returns root itself.
QWidget *getWidget(const QList<QString> &names, QWidget *root)
{
    QWidget *found = root;
    for (const QString &name : names) {
        found = getWidget(name, found);
        if (!found)
            return nullptr;
    }
    return found;
}

QWidget *getWidgetFromTop(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (QWidget *found = getWidget(name, top))
            return found;
    }
    return nullptr;
}

QWidget *getWidgetFromTop(const QList<QString> &names)
{
    if (names.isEmpty())
        return nullptr;
    // The first name is matched twice: for "a.b" the widget a is found from the top, then matches
    // itself as root, and b is searched below it. If that a holds no b, no second a is tried.
    return getWidget(names, getWidgetFromTop(names.first()));
}

QList<QPointer<QWidget>> getWidgets(const QList<QString> &names)
{
    QList<QPointer<QWidget>> widgets;
    for (const QString &name : names) {
        // Names that resolve to nothing are left out, so the result may be shorter than the list.
        if (QWidget *found = getWidgetFromTop(name))
            widgets.append(found);
    }
    return widgets;
}
