#pragma once
// One guide tip: a frameless bubble with a "new" badge, a wrapped text and a
// triangle pointing at a widget of the main window. It opens on the side the
// widget's place in a reference widget suggests, realigns when the widgets it
// listens to change, hides and shows with them and closes when its widget
// leaves the view.
#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;

class VEXGuideTipsFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QWidget *aliginWidget READ aliginWidget)
public:
    enum class WatchType { WidgetType = 0, ButtonType = 1, DockType = 2, InnerDock = 3 };
    Q_ENUM(WatchType)

    explicit VEXGuideTipsFrame(QWidget *parent = nullptr);
    ~VEXGuideTipsFrame() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setAliginWidget(QWidget *widget);
    QWidget *aliginWidget() const { return m_aliginWidget; }
    void setBackgroundWidget(QWidget *widget);
    void addListenedWidget(QWidget *widget);
    void addListenedWidgets(const QList<QPointer<QWidget>> &widgets);
    void setWatchType(int type) { m_watchType = type; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    int direction() const { return m_direction; }
    int triangleAngle() const { return m_triangleAngle; }
    bool nearSideEdge() const { return m_nearSideEdge; }
    QLabel *triangleLabel() const { return m_triangle; }
    // A child widget of its widget's window (no compositing), not a window of its own.
    bool isInWindow() const { return m_inWindow; }

    void locate();
    void delayAligin();
    void aliginTo();
    void updateLayout();
    void refreshTriangleImage();
    void checkTextLayout();
    int calculatePositon();
    void checkPosition();
    void setMyDirection(int direction);
    bool isLeftDock() const;

    static bool isWidgetInView(QWidget *widget);
    static void removeParentWidgetOnMac(QWidget *widget);

public slots:
    void setIsFloat(bool isFloat = true) { m_isFloat = isFloat; }
    void onDockStateChanged(bool isFloating = true);
    void updateUI();

signals:
    void needToUpdate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onListenedEvent(QEvent *event);

    QGridLayout *m_grid = nullptr;
    QFrame *m_triangleFrame = nullptr;
    QHBoxLayout *m_triangleLayout = nullptr;
    QLabel *m_triangle = nullptr;
    QFrame *m_content = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_textLabel = nullptr;
    int m_direction = 0;
    int m_triangleAngle = 0;
    bool m_isFloat = false;
    bool m_nearSideEdge = false;
    QPointer<QWidget> m_aliginWidget;
    int m_watchType = static_cast<int>(WatchType::ButtonType);
    QList<QPointer<QWidget>> m_listenedWidgets;
    QPointer<QWidget> m_backgroundWidget;
    int m_triangleMargin = 10;
    QColor m_backgroundColor{QStringLiteral("#666666")};
    QTimer *m_alignTimer = nullptr;
    QString m_text;
    bool m_inWindow = false;
};
