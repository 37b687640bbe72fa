#pragma once

// The GUI-thread side of a "browser_source": a web view that is never shown on screen, whose
// frames are drawn into an image as they arrive (at most fps per second) for the render thread
// to upload. Created, used and deleted on the GUI thread only; the frame is handed over
// through FrameSlot under its mutex.

#include "browser-page.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class QWebEngineView;

typedef struct rir_source rir_source_t;

namespace rirbrowser {

// The latest frame of a page, shared between the GUI thread and the render thread.
struct FrameSlot
{
    // The source, until its destroy callback has run; taken for every call into the core.
    std::mutex source_mutex;
    rir_source_t *source = nullptr;
    template <typename F> void withSource(F &&work)
    {
        std::lock_guard lock(source_mutex);
        if (source)
            work(source);
    }

    std::mutex mutex;
    // Frames not uploaded yet, oldest first: the render thread takes one per tick, so a frame
    // that came early (the engine's timing jitters) still gets its own canvas frame. A null
    // image clears the texture.
    std::deque<QImage> pending;
    QImage latest; // premultiplied ARGB, the page's size; what the interaction window shows
    uint64_t captured = 0;

    static constexpr size_t kMaxPending = 3;
    void push(QImage image)
    {
        latest = image;
        pending.push_back(std::move(image));
        while (pending.size() > kMaxPending)
            pending.pop_front();
    }
};

struct PageSettings
{
    QUrl url;
    QString css;
    int width = 800;
    int height = 600;
    int fps = 30;
    bool rerouteAudio = false;
};

class SourceHost : public QObject
{
    Q_OBJECT

public:
    explicit SourceHost(std::shared_ptr<FrameSlot> slot);
    ~SourceHost() override;

    // Opens (or re-opens when the address or style changed) the page with the settings.
    void apply(const PageSettings &settings, bool forceReload);
    // Drops the page (shutdown while hidden) and brings it back.
    void closePage();
    void reload(bool bypassCache);
    void sendToPage(const QString &type, const QString &msg);

    void mouseClick(int x, int y, uint32_t modifiers, int button, bool up, int clicks);
    void mouseMove(int x, int y, uint32_t modifiers, bool leave);
    void mouseWheel(int x, int y, uint32_t modifiers, int dx, int dy);
    void focus(bool focus);
    void key(uint32_t modifiers, const QString &text, uint32_t nativeVkey, uint32_t nativeScancode, bool up);

    QWebEngineView *view() const { return m_view; }
    const PageSettings &settings() const { return m_settings; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openView();
    void showView();
    void watchContent();
    void frameArrived();
    void capture();
    QWidget *content() const;

    std::shared_ptr<FrameSlot> m_slot;
    PageSettings m_settings;
    QWebEngineView *m_view = nullptr;
    BridgedPage *m_page = nullptr;
    QPointer<QWidget> m_watched;
    bool m_capturing = false;
    bool m_haveSettings = false;
    // Frame pacing: a bucket of at most two captures, refilled at fps per second.
    double m_tokens = 2.0;
    QElapsedTimer m_clock;
    QTimer m_pending;
    Qt::MouseButtons m_buttonsDown;
    uint64_t m_arrived = 0;
};

} // namespace rirbrowser
