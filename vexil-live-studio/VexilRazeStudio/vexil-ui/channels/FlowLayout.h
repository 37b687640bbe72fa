#pragma once
// A layout that places its items in rows, wrapping to a new row when the next item would pass
// the right edge (main thread). By default an added widget keeps its space while hidden and
// starts hidden, until showLayoutItemWidget() or its owner shows it.
#include <QLayout>
#include <QList>
#include <QStyle>

class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit FlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    void setHorizontalSpacing(int spacing) { m_hSpace = spacing; }
    void setverticalSpacing(int spacing) { m_vSpace = spacing; }
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QLayoutItem *takeAt(int index) override;

    // Applies to items added afterwards.
    void setItemRetainSizeWhenHidden(bool retain) { m_keepHiddenSize = retain; }
    void showLayoutItemWidget() const;
    // The rows the items take at that width; 0 with no items.
    int rowForWidth(int width) const;

signals:
    // Queued after a height query at the parent widget's own width.
    void LayoutFinished() const;

private:
    int doLayout(const QRect &rect, bool testOnly, int *rowCount) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
    bool m_keepHiddenSize = true;
};
