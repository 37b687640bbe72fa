#pragma once

// The product's application class: start and stop hooks of the libraries,
// global style sheets, the proxy style, the control pictures and the tool-tip
// rules of every widget.

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>

// vex::Application: the utility library's start hooks after the Qt application, its stop hooks before it goes.
#include <vex-async.h>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

namespace vex::ui {

// The utility library's start and stop hook lists.
void runAppStartHooks();
void runAppStopHooks();

} // namespace vex::ui

class VEXUiApp : public vex::Application<QApplication>
{
    Q_OBJECT
public:
    enum Icon {
        CheckedNormal = 0,
        CheckedHover = 1,
        CheckedPressed = 2,
        CheckedDisabled = 3,
        UncheckedNormal = 4,
        UncheckedHover = 5,
        UncheckedPressed = 6,
        UncheckedDisabled = 7,
        IconCount = 8
    };

    VEXUiApp(int &argc, char **argv);
    ~VEXUiApp() override;

    static VEXUiApp *instance();

    // The sheets the constructor applies to the whole application, in order.
    static QStringList globalCssNames();

    const QPixmap &checkBoxIcon(Icon icon) const { return m_checkBoxIcons[icon]; }
    const QPixmap &radioButtonIcon(Icon icon) const { return m_radioButtonIcons[icon]; }
    const QPixmap &switchButtonIcon(Icon icon) const { return m_switchButtonIcons[icon]; }

    bool appState() const { return m_appState; }
    void setAppState(bool state);

    bool notify(QObject *object, QEvent *event) override;

signals:
    void appStateChanged(bool actived);

private:
    void loadIcons();

    QPixmap m_checkBoxIcons[IconCount];
    QPixmap m_radioButtonIcons[IconCount];
    QPixmap m_switchButtonIcons[IconCount];
    bool m_appState = false;
    QPointer<QWidget> m_toolTipLabel;
};

class VEXStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit VEXStyle(QStyle *base = nullptr);

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget *widget) override;
};

VEX_WIDGETS_END_EXPORTS
