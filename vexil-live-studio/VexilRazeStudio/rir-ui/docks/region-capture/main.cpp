// region-capture.exe: lets the user draw a rectangle over the whole desktop and prints
// it as "x|y|width|height" in screen pixels (the region source's selector). Escape or
// the right button ends it without output. Arguments: --max-width=N --max-height=N
// bound the answered size.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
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

// A text of the studio's locale files (the bundle's data folder beside bin/), in the system's
// language when the bundle has it, else in English; empty when neither holds the key.
QString studioText(const char *key)
{
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../data/data/vexil-studio/locale/");
    const QString prefix = QString::fromLatin1(key) + QLatin1Char('=');
    for (const QString &name :
         {QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')), QStringLiteral("en-US")}) {
        QFile file(QDir(folder).filePath(name + QStringLiteral(".ini")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (!line.startsWith(prefix))
                continue;
            QString value = line.mid(prefix.size());
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        }
    }
    return QString();
}

// The hint box's distance from the top of the main screen.
constexpr int kHintTop = 48;

class RegionSelector : public QWidget
{
public:
    RegionSelector(int maxWidth, int maxHeight) : maxWidth(maxWidth), maxHeight(maxHeight)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
        QRect desktop;
        for (QScreen *screen : QGuiApplication::screens())
            desktop |= screen->geometry();
        // Without a compositing window manager a see-through window shows plain black: the
        // desktop's picture is taken first and drawn under the dimming, so there is something to
        // aim at. Where no picture can be taken the window stays see-through.
        shot = QPixmap(desktop.size());
        shot.fill(Qt::black);
        {
            QPainter painter(&shot);
            for (QScreen *screen : QGuiApplication::screens()) {
                const QPixmap part = screen->grabWindow(0);
                if (part.isNull()) {
                    shot = QPixmap();
                    break;
                }
                painter.drawPixmap(QRect(screen->geometry().topLeft() - desktop.topLeft(), screen->geometry().size()),
                                   part);
            }
        }
        if (shot.isNull())
            setAttribute(Qt::WA_TranslucentBackground);
        hint = studioText("Basic.PropertiesView.Capture.tips");
        if (QScreen *primary = QGuiApplication::primaryScreen())
            hintArea = primary->geometry().translated(-desktop.topLeft());
        setGeometry(desktop);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!shot.isNull())
            painter.drawPixmap(0, 0, shot);
        painter.fillRect(rect(), QColor(0, 0, 0, 96));
        if (!dragging) {
            paintHint(painter);
            return;
        }
        const QRect chosen = selection();
        if (!shot.isNull()) {
            painter.drawPixmap(chosen, shot, chosen);
        } else {
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(chosen, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.setPen(QPen(QColor(0xef, 0xfc, 0x35), 2));
        painter.drawRect(chosen.adjusted(0, 0, -1, -1));
    }

    // What to do, in a box near the top of the main screen until the drag starts: at its middle the box
    // covered the properties window's own line of the same words, which showed cut above it.
    void paintHint(QPainter &painter)
    {
        if (hint.isEmpty() || hintArea.isEmpty())
            return;
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        QRect box(QPoint(0, 0), metrics.size(0, hint) + QSize(40, 24));
        box.moveCenter(QPoint(hintArea.center().x(), hintArea.top() + kHintTop + box.height() / 2));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 31, 230));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(QColor(0xff, 0xff, 0xff));
        painter.drawText(box, Qt::AlignCenter, hint);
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
    QPixmap shot;
    QString hint;
    QRect hintArea;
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
