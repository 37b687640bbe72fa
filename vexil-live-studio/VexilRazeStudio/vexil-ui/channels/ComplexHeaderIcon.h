#pragma once
// A channel's round avatar with its platform badge, dimmed when disabled and
// ringed while Active. The picture is composed on the channel store's painter
// thread from a copy of the drawing state; the main thread never waits for
// it, and a result for an icon that is gone is dropped.
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class ComplexHeaderIcon : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ isActive WRITE setActive)
public:
    struct PaintObject
    {
        QString mainPath;
        QString badgePath;
        QString defaultPath;
        QSize mainSize;
        QSize badgeSize;
        bool mainCircular = true;
        bool badgeCircular = true;
        QPixmap mainPixmap;
        QPixmap badgePixmap;
        bool active = false;
        bool useContentsRect = false;
        int padding = 6;
        QPixmap composed;
        bool enabled = true;
        QRect contentsArea{0, 0, -1, -1};
        QRect widgetArea{0, 0, -1, -1};
        int composedWidth = 0;
        int composedHeight = 0;
        double ratio = 4.0;
    };

    explicit ComplexHeaderIcon(QWidget *parent = nullptr);
    ~ComplexHeaderIcon() override;

    void setMainPixmap(const QString &path, const QSize &size, bool circular, double unused = 0);
    void setPlatformPixmap(const QString &path, const QSize &size, bool circular);
    void setDefaultIconPath(const QString &path);
    void setActive(bool active);
    bool isActive() const { return state.active; }
    void setUseContentsRect(bool use);
    void setPadding(int padding);

    const PaintObject &paintObject() const { return state; }
    // Compositions asked for and not finished yet.
    int pendingCompositions() const;

    // Composes the state's pictures into its composed pixmap (any thread).
    static void drawOnDevice(PaintObject &object);
    // Loads and prepares the main and badge pictures of the state (any thread).
    static void preparePictures(PaintObject &object);

public slots:
    void delayDraw();

signals:
    void paintingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Shared with the painter tasks, which may outlive the icon.
    struct Shared
    {
        std::atomic<bool> closing{false};
        std::atomic<int> pending{0};
    };

    void restartTimer();

    PaintObject state;
    QTimer drawTimer;
    QPixmap liveRing;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};
