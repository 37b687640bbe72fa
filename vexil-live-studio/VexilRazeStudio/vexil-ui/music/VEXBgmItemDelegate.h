#pragma once
// The row painter of the play list (main thread): 70 px rows with the state
// icon, title with the free-music badge, producer, dot and length, the delete and
// drag buttons of the hovered row and the drop-indicator line; it turns mouse
// events on a row into button states, tooltips and click signals. The animation
// frame, the scale and the fonts are shared by every delegate.
#include <QItemDelegate>
#include <QSvgRenderer>

class QAbstractItemView;

class VEXBgmItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    enum ButtonState { ButtonNormal = 0, ButtonHover = 1, ButtonPressed = 2 };

    VEXBgmItemDelegate(QAbstractItemView *view, const QFont &font, QObject *parent);

    static void setDpi(float dpi) { s_dpi = dpi; }
    static void totalFrame(int count) { s_frameCount = count; }
    static void setCurrentFrame(int frame);
    static void nextLoadFrame();
    static int currentFrame() { return s_iconIndex; }
    static int frameCount() { return s_frameCount; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

    QRect getDelBtnRect(const QStyleOptionViewItem &option) const;
    QRect getDragBtnRect(const QStyleOptionViewItem &option) const;
    void UpdateIndex(const QModelIndex &index);
    void setButtonState(const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &rect,
                        const QPoint &point, ButtonState &state);
    static QString ConvertIntToTimeString(int seconds);

    ButtonState deleteButtonState() const { return m_deleteButtonState; }
    ButtonState dragButtonState() const { return m_dragButtonState; }
    // The width left for a title in a row of that width (Algorithms of the title line).
    static int titleSpace(int rowWidth, bool hovered, bool localFile);

signals:
    void delBtnClicked(const QModelIndex &index);
    void dragBtnClicked(const QModelIndex &index);
    void mouseClicked(const QModelIndex &index);

private:
    static int px(double value);
    void paintTitle(QPainter *painter, const QStyleOptionViewItem &option, const class VEXBgmItemData &entry,
                    int status) const;
    void paintProducer(QPainter *painter, const QStyleOptionViewItem &option, const VEXBgmItemData &entry,
                       int status) const;
    void paintState(QPainter *painter, const QStyleOptionViewItem &option, int status) const;

    static float s_dpi;
    static int s_iconIndex;
    static int s_frameCount;

    QSvgRenderer *m_stateRenderer;
    QSvgRenderer *m_deleteRenderer;
    QSvgRenderer *m_freeRenderer;
    QSvgRenderer *m_dotRenderer;
    QSvgRenderer *m_dragRenderer;
    QAbstractItemView *m_view;
    ButtonState m_deleteButtonState = ButtonNormal;
    ButtonState m_dragButtonState = ButtonNormal;
    bool m_isOnButton = false;
};
