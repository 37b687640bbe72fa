#pragma once
// Turns the scrolling of a paged list to its end into one loadNextPage signal:
// it fires once, the first time the vertical scroll bar comes within 15 of its
// maximum; a further page needs a new indicator (main thread).
#include <QMetaObject>
#include <QObject>
#include <QScrollArea>

class QScrollBar;

class VEXLoadNextPage : public QObject
{
    Q_OBJECT
public:
    explicit VEXLoadNextPage(QScrollArea *scrollArea);
    ~VEXLoadNextPage() override;

    // A new indicator for the area, stored in the pointer (an earlier one is not deleted).
    static VEXLoadNextPage *newLoadNextPage(VEXLoadNextPage *&pointer, QScrollArea *scrollArea);
    template <typename Fn>
    static VEXLoadNextPage *newLoadNextPage(VEXLoadNextPage *&pointer, QScrollArea *scrollArea, Fn function,
                                            Qt::ConnectionType type)
    {
        VEXLoadNextPage *indicator = newLoadNextPage(pointer, scrollArea);
        connect(indicator, &VEXLoadNextPage::loadNextPage, scrollArea, function, type);
        return indicator;
    }
    // Deletes the indicator at once and clears the pointer; a null pointer is left alone.
    static void deleteLoadNextPage(VEXLoadNextPage *&pointer);

    bool hasFired() const { return m_fired; }

signals:
    void loadNextPage();

private:
    void onScrollBarValueChanged(int value);

    QScrollBar *m_scrollBar = nullptr;
    QMetaObject::Connection m_connection;
    int m_threshold = 15;
    bool m_fired = false;
};
