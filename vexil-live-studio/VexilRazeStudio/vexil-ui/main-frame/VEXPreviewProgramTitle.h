/*
 * Declares the title strip as three cooperating frames: an edit label, a live label, and the strip
 * that holds a landscape and a portrait copy of both with one apply button per arrangement. Scene
 * names and status changes enter through the strip's setters and slots, while each label keeps its
 * own scene name next to the QLabel that shows it. The live label carries two VEXTimerDisplay
 * badges, one for live and one for recording. The broadcast's state is asked through callbacks
 * that are handed over separately from the widgets.
 */
#pragma once
// The strips over the preview and programme canvases (main thread): the edit
// title with the preview scene, the live title with the live and recording
// badges and the programme scene, and the apply buttons, in a landscape row or
// a portrait arrangement.
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class VEXTimerDisplay;

// What the live titles ask of the broadcast; the channel store answers once it
// is there, until then nothing is live.
struct VEXBroadcastStateQueries
{
    // Calling an empty std::function throws std::bad_function_call, so a query left unset has to
    // be tested before it is called.
    std::function<bool()> isRehearsal;
    std::function<bool()> isRecording;
    std::function<bool()> isLiving;
    std::function<bool()> isStreamDelayActive;
};
void vex_set_broadcast_state_queries(const VEXBroadcastStateQueries &queries);

class VEXPreviewEditLabel : public QFrame
{
    Q_OBJECT
public:
    explicit VEXPreviewEditLabel(bool centre, QWidget *parent = nullptr);

    // Stores the name and leaves the visible label as it is; sceneName() gives back this stored
    // value, not the label's text.
    void SetSceneName(const QString &name) { m_sceneName = name; }
    QString sceneName() const { return m_sceneName; }
    void SetDisplayText(int width);
    void SetSceneText(const QString &text);
    void SetSceneNameVisible(bool visible);
    void SetStudioModeStatus(bool on);
    void SetDrawPenModeStatus(bool drawPen, bool studioMode);
    QLabel *sceneLabel() const { return m_scene; }
    QLabel *drawPenLabel() const { return m_drawPen; }

private:
    QLabel *m_drawPen = nullptr;
    QLabel *m_edit = nullptr;
    QLabel *m_scene = nullptr;
    QString m_sceneName;
};

class VEXPreviewRazeLabel : public QFrame
{
    Q_OBJECT
public:
    VEXPreviewRazeLabel(bool centre, bool showTime, QWidget *parent = nullptr);

    // As in the edit label, this changes the stored name and not what m_scene shows.
    void SetSceneName(const QString &name) { m_sceneName = name; }
    QString sceneName() const { return m_sceneName; }
    void SetDisplayText(int width);
    void SetSceneText(const QString &text);
    void SetSceneNameVisible(bool visible);
    void SetStudioModeStatus(bool on);
    void SetRazeStatus(bool on);
    void SetRecordStatus(bool on);
    void OnRecordPaused(bool paused);
    int32_t GetStartTime() const;
    int GetRecordDuration() const;
    VEXTimerDisplay *liveDisplay() const { return m_live; }
    VEXTimerDisplay *recordDisplay() const { return m_record; }
    QLabel *spacer() const { return m_space; }
    QLabel *sceneLabel() const { return m_scene; }

signals:
    void resizeSignal();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VEXTimerDisplay *m_live = nullptr;
    QLabel *m_space = nullptr;
    VEXTimerDisplay *m_record = nullptr;
    QLabel *m_scene = nullptr;
    QString m_sceneName;
};

class VEXPreviewProgramTitle : public QFrame
{
    Q_OBJECT
public:
    // The parent has no default here, unlike in the two label classes, so a caller has to name
    // one.
    VEXPreviewProgramTitle(bool portrait, QWidget *parent);

    void SetStudioPortraitLayout(bool portrait);
    bool isPortrait() const { return m_portrait; }
    void setEditTitle(const QString &name);
    void setRazeTitle(const QString &name);
    void setApplyEnabled(bool enabled);
    void toggleShowHide(bool visible);
    void ShowSceneNameLabel(bool visible);
    int32_t getStartTime() const;

    QFrame *GetTotalArea() const { return m_totalArea; }
    // Despite the general name this is the portrait label, as in GetRazeArea; the landscape pair
    // has accessors of its own.
    VEXPreviewEditLabel *GetEditArea() const { return m_portraitEdit; }
    VEXPreviewRazeLabel *GetRazeArea() const { return m_portraitRaze; }
    VEXPreviewEditLabel *landscapeEdit() const { return m_landscapeEdit; }
    VEXPreviewRazeLabel *landscapeRaze() const { return m_landscapeRaze; }
    QPushButton *horApplyButton() const { return m_horApply; }
    QPushButton *porApplyButton() const { return m_porApply; }

public slots:
    // The name goes to the live title through setRazeTitle, not to the edit title.
    void OnPreviewSceneChanged(const QString &name) { setRazeTitle(name); }
    void OnStudioModeStatus(bool on);
    void OnDrawPenModeStatus(bool drawPen, bool studioMode);
    void OnRazeStatus(bool on);
    void OnRecordStatus(bool on);
    void CustomResize();
    void CustomResizeAsync();

private:
    void applyLayout();
    int halfWidth() const;

    QWidget *m_parent = nullptr;
    bool m_portrait = false;
    // The widget pointers start as null, and the accessors above return them unchecked.
    QFrame *m_totalArea = nullptr;
    VEXPreviewEditLabel *m_landscapeEdit = nullptr;
    VEXPreviewRazeLabel *m_landscapeRaze = nullptr;
    VEXPreviewEditLabel *m_portraitEdit = nullptr;
    VEXPreviewRazeLabel *m_portraitRaze = nullptr;
    QPushButton *m_horApply = nullptr;
    QPushButton *m_porApply = nullptr;
};
