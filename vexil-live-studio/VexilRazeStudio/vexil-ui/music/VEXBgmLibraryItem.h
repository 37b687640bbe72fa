/*
 * Keeps a copy of the song's data next to its widgets, and the getters answer from that copy.
 * Clicks leave as four signals that carry the row itself, so the receiver can ask it for the
 * chosen cut. State comes back through onMediaStateChanged and the setters, which emit none of
 * those signals and so cannot start a loop.
 */
#pragma once
// One song row of the music library (main thread): title, producer and the
// chosen cut's length, up to four cut buttons, a listen button with a spinner
// and an add button that becomes a check button while the song is selected.
// The row only reports clicks; the window tells it the preview state.
#include "VEXBgmItemData.h"

#include <rir/rir-source-info.h>

#include <QFrame>
#include <QMap>

class QButtonGroup;
class QLabel;
class QPushButton;
class VEXLoadingEvent;

class VEXBgmLibraryItem : public QFrame
{
    Q_OBJECT
public:
    VEXBgmLibraryItem(const VEXBgmItemData &data, QWidget *parent);
    ~VEXBgmLibraryItem() override;

    void onMediaStateChanged(const QString &url, rir_media_state state);
    void SetDurationType(int type);
    void SetDurationTypeClicked(int type);
    void SetDurationTypeSelected(int type);
    void SetDurationTypeSelected(const QString &url);
    void SetDurationButtonVisible();
    void SetCheckedButtonVisible(bool checked);
    static QString GetNameElideString(const QString &name, const QLabel *label);
    void OnMouseEventChanged(const QString &status);
    // True if the address belongs to one of the song's cuts, whichever is chosen now.
    bool ContainUrl(const QString &url) const { return m_urls.contains(url); }
    int GetUrlCount() const { return int(m_urls.size()); }
    QString GetUrl(int type) const { return m_data.GetUrl(type); }
    int GetDuration(int type) const { return m_data.GetDuration(type); }
    int GetDurationType() const { return m_data.durationType; }
    VEXBgmItemData GetData() const { return m_data; }
    void SetData(const VEXBgmItemData &data);
    QString GetTitle() const { return m_data.title; }
    QString GetProducer() const { return m_data.producer; }
    QString GetGroup() const { return m_data.group; }
    void SetGroup(const QString &groupId) { m_data.group = groupId; }
    void SetDurations(int full, int fifteen, int thirty, int sixty);
    bool checked() const { return m_checked; }
    // Null for a type outside 0 to 3.
    QPushButton *cutButton(int type) const;
    QPushButton *listenButton() const { return m_listenBtn; }
    QPushButton *addButton() const { return m_addBtn; }
    QPushButton *checkButton() const { return m_checkBtn; }
    QPushButton *loadingButton() const { return m_loadingBtn; }

signals:
    void ListenButtonClickedSignal(VEXBgmLibraryItem *item);
    void AddButtonClickedSignal(VEXBgmLibraryItem *item);
    void CheckedButtonClickedSignal(VEXBgmLibraryItem *item);
    void DurationTypeChangeSignal(VEXBgmLibraryItem *item);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cutClicked(int type);
    void rebuildUrls();
    void setPlayingLook(bool playing);

    VEXBgmItemData m_data;
    // Address to cut type, without empty addresses. It is derived from m_data, so whatever changes
    // an address there must rebuild it.
    QMap<QString, int> m_urls;
    bool m_checked = false;
    VEXLoadingEvent *m_spinner;
    QPushButton *m_listenBtn;
    // Shown in place of m_listenBtn while the preview opens.
    QPushButton *m_loadingBtn;
    QLabel *m_nameLabel;
    QLabel *m_producerLabel;
    QLabel *m_pointLabel;
    QLabel *m_durationLabel;
    // Indexed by cut type; buttons of cuts without an address exist but are hidden.
    QPushButton *m_cuts[4];
    QButtonGroup *m_buttonGroup;
    QPushButton *m_checkBtn;
    QPushButton *m_addBtn;
};
// Lets the row pointer travel as a signal argument through queued connections.
Q_DECLARE_METATYPE(VEXBgmLibraryItem *)
