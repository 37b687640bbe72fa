/*
 * Declares the panel, its two lists and the history row. The lists know nothing of each other:
 * each reports clicks and content changes by signals, which the panel forwards or turns into a new
 * size. Callers give the panel a width and words; its height follows from the content.
 */
#pragma once
// The panel under the GIF sticker search field (main thread): the recent search words,
// newest first, each with a delete button, and a set of recommended words. A click on a
// word asks for a search; the view owns the history and fills the panel.
#include <QFrame>
#include <QList>
#include <QStringList>

class FlowLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One history row. It keeps the full word apart from the button's text, which may be shortened to
// fit.
class HistorySearchItem : public QFrame
{
    Q_OBJECT
public:
    explicit HistorySearchItem(QWidget *parent);

    void SetContent(const QString &content);
    QString GetContent() const { return m_content; }
    void OptimizeDisplay();
    QPushButton *wordButton() const { return m_word; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void Clicked(const QString &content);
    void Deleted(HistorySearchItem *item);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_content;
    QPushButton *m_word = nullptr;
    QPushButton *m_delete = nullptr;
};

// Holds distinct words up to a fixed number of rows, the latest on top.
class HistorySearchList : public QFrame
{
    Q_OBJECT
public:
    explicit HistorySearchList(QWidget *parent);

    void AddItem(const QString &content);
    void AddItems(const QStringList &contents);
    bool FindAndMoveToFront(const QString &content);
    int ItemCount() const;
    HistorySearchItem *itemAt(int index) const;

public slots:
    // Expects a row of this list; null is ignored.
    void OnItemDeleted(HistorySearchItem *item);

signals:
    void Clicked(const QString &content);
    void ItemDelete(const QString &content);
    void UpdateContentHeight();

private:
    QVBoxLayout *m_layout = nullptr;
};

class RecommendSearchList : public QFrame
{
    Q_OBJECT
public:
    explicit RecommendSearchList(QWidget *parent);

    void AddListData(const QStringList &words);
    void ClearList();
    QList<QPushButton *> buttons() const { return m_buttons; }

signals:
    void RecommendItemClicked(const QString &word);
    void UpdateContentHeight();

private:
    FlowLayout *m_flow = nullptr;
    // The buttons in the order added; they are owned by the list widget, and ClearList deletes
    // them and empties this.
    QList<QPushButton *> m_buttons;
};

class VEXSearchPopupMenu : public QFrame
{
    Q_OBJECT
public:
    explicit VEXSearchPopupMenu(QWidget *parent);

    void Show(const QPoint &position, int width);
    void SetContentWidth(int width);
    void AddHistoryItem(const QString &word);
    void AddRecommendItems(const QStringList &words);
    HistorySearchList *historyList() const { return m_history; }
    RecommendSearchList *recommendList() const { return m_recommend; }
    QLabel *separator() const { return m_space; }
    // The present margin, which differs with and without history rows.
    int topMargin() const;

public slots:
    void UpdateContentHeight();
    // Applies the size immediately, while UpdateContentHeight and SetContentWidth hand this call
    // to vex_async_call.
    void resizeToContent();

signals:
    void ItemClicked(const QString &word);
    void ItemDelete(const QString &word);

private:
    QSize contentSize() const;

    QVBoxLayout *m_layout = nullptr;
    HistorySearchList *m_history = nullptr;
    QLabel *m_space = nullptr;
    RecommendSearchList *m_recommend = nullptr;
    // Stays 0 until SetContentWidth or Show is called; each resize uses it as the panel's width.
    int contentWidth = 0;
};
