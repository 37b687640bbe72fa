// region-capture.exe: lets the user draw a rectangle over the whole desktop and prints
// it as "x|y|width|height" in screen pixels (the region source's selector). Escape or
// the right button ends it without output. Arguments: --max-width=N --max-height=N
// bound the answered size.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

int limitArgument(const QStringList &arguments, const QString &name)
{
    const QString prefix = QStringLiteral("--%1=").arg(name);
    for (const QString &argument : arguments)
        if (argument.startsWith(prefix)) {
            bool ok = false;
            const qlonglong value = argument.mid(prefix.size()).toLongLong(&ok);
            if (ok && value > 0)
                return int(std::min<qlonglong>(value, std::numeric_limits<int>::max()));
        }
    return std::numeric_limits<int>::max();
}

class RegionSelector : public QWidget
{
public:
    RegionSelector(int maxWidth, int maxHeight) : maxWidth(maxWidth), maxHeight(maxHeight)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
        QRect desktop;
        for (QScreen *screen : QGuiApplication::screens())
            desktop |= screen->geometry();
        setGeometry(desktop);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 96));
        if (!dragging)
            return;
        const QRect chosen = selection();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(chosen, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(QColor(0xef, 0xfc, 0x35), 2));
        painter.drawRect(chosen.adjusted(0, 0, -1, -1));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            QCoreApplication::exit(1);
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        dragging = true;
        start = end = event->position().toPoint();
        update();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!dragging)
            return;
        end = event->position().toPoint();
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!dragging || event->button() != Qt::LeftButton)
            return;
        end = event->position().toPoint();
        const QRect chosen = selection();
        if (chosen.width() < 1 || chosen.height() < 1) {
            QCoreApplication::exit(1);
            return;
        }
        // Screen pixels: the desktop's logical coordinates times the pixel ratio.
        const qreal ratio = devicePixelRatioF();
        const QPoint origin = geometry().topLeft() + chosen.topLeft();
        const int width = std::min(int(chosen.width() * ratio), maxWidth);
        const int height = std::min(int(chosen.height() * ratio), maxHeight);
        std::printf("%d|%d|%d|%d\n", int(origin.x() * ratio), int(origin.y() * ratio), width, height);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            QCoreApplication::exit(1);
    }

private:
    QRect selection() const { return QRect(start, end).normalized(); }

    const int maxWidth;
    const int maxHeight;
    bool dragging = false;
    QPoint start;
    QPoint end;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    RegionSelector selector(limitArgument(arguments, QStringLiteral("max-width")),
                            limitArgument(arguments, QStringLiteral("max-height")));
    selector.show();
    selector.raise();
    selector.activateWindow();
    selector.grabKeyboard();
    return app.exec();
}
