/*
 * Draws one of eight SVG renderers at a time: timer events can move the index on, and painting
 * turns the current one into a picture. Callers get a view from the static newLoadingView
 * overloads, and its place can come from a suggested geometry, a followed widget or a GetViewRect
 * callback. The button holds such a view beside a label and keeps its two texts apart from
 * QPushButton's own.
 */
#pragma once

// The busy indicator: an overlay cycling through eight spinner pictures, and a
// push button that can switch into a loading state.

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QLabel;
class QSvgRenderer;

class VEXLoadingView : public QFrame
{
    Q_OBJECT
public:
    using GetViewRect = std::function<bool(QRect &rect, VEXLoadingView *view)>;

    explicit VEXLoadingView(QWidget *parent = nullptr, QString pathImage = QString());
    // Has to be defined where QSvgRenderer is a complete type, because destroying the unique_ptr
    // array deletes the renderers.
    ~VEXLoadingView() override;

    static VEXLoadingView *newLoadingView(QWidget *parent, const GetViewRect &getViewRect = nullptr);
    static VEXLoadingView *newLoadingView(QWidget *parent, int absoluteTop, const GetViewRect &getViewRect,
                                          const QString &pathImage = QString(),
                                          std::optional<QColor> bgColor = std::nullopt);
    // The reference binds only to a real VEXLoadingView* variable, which the call can then change;
    // a QPointer does not fit here.
    static VEXLoadingView *newLoadingView(VEXLoadingView *&loadingView, QWidget *parent,
                                          const GetViewRect &getViewRect = nullptr);
    static VEXLoadingView *newLoadingView(VEXLoadingView *&loadingView, QWidget *parent, int absoluteTop,
                                          const GetViewRect &getViewRect = nullptr);
    static VEXLoadingView *newLoadingView(VEXLoadingView *&loadingView, bool create, QWidget *parent,
                                          int absoluteTop = -1, const GetViewRect &getViewRect = nullptr);
    static VEXLoadingView *newLoadingView(QWidget *parent, int absoluteTop, const QString &pathImage,
                                          const QSize &iconSize);
    static void deleteLoadingView(VEXLoadingView *&loadingView);

    void setAutoResizeFrom(QWidget *widget);
    void updateViewGeometry();
    void setSuggestedGeometry(const QRect &geometry);
    void setSuggestedGeometry(const QPoint &pos, const QSize &size);
    QSize calcSuggestedSize(const QSize &size) const;
    // Stores the value and moves nothing; the view keeps its place until its geometry is next
    // worked out.
    void setAbsoluteTop(int value) { m_absoluteTop = value; }

    int currentFrame() const { return m_frameIndex; }
    // The rectangle the picture is drawn into.
    QRect pictureRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize minimumViewSize() const;

    // Becomes null by itself when the followed widget is destroyed, so test it before use.
    QPointer<QWidget> m_autoResizeFrom;
    // May be empty, as nullptr is the default argument; calling an empty std::function throws.
    GetViewRect m_getViewRect;
    std::array<std::unique_ptr<QSvgRenderer>, 8> m_frames;
    int m_timerId = 0;
    // Index into m_frames, so it has to stay within 0 to 7; after 7 comes 0.
    int m_frameIndex = 0;
    int m_absoluteTop = -1;
    double m_scale = 1.0;
    std::optional<QColor> m_bgColor;
    QSize m_iconSize{24, 24};
};

class VEXLoadingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXLoadingButton(const QString &text = QString(), QWidget *parent = nullptr);

    void setLoading(bool on);
    bool isLoading() const { return m_loading; }
    void setNormalText(const QString &text);
    void setLoadingText(const QString &text);
    QLabel *textLabel() const { return m_label; }
    VEXLoadingView *view() const { return m_loadingView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_loading = false;
    QString m_normalText;
    QString m_loadingText;
    QWidget *m_content = nullptr;
    QLabel *m_label = nullptr;
    VEXLoadingView *m_loadingView = nullptr;
};

VEX_WIDGETS_END_EXPORTS
