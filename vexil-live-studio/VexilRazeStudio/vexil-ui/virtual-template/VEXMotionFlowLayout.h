/*
 * Declares a wrapping layout whose height depends on its width; it stores the item pointers itself
 * and deletes those still held when it is destroyed.
 */
#pragma once
// Left-to-right rows that wrap, aligned top-left; hidden items take no space.
#include <QLayout>
#include <QList>

class VEXMotionFlowLayout : public QLayout
{
public:
    explicit VEXMotionFlowLayout(QWidget *parent = nullptr);
    ~VEXMotionFlowLayout() override;

    void setHorizontalSpacing(int spacing) { hSpacing = spacing; }
    void setverticalSpacing(int spacing) { vSpacing = spacing; }
    // When above 0, heights for any width are those of rows this wide.
    void setReferenceWidth(int width) { referenceWidth = width; }
    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items.size()); }
    // value() gives null for an index out of range, which is how QLayout callers find the end.
    QLayoutItem *itemAt(int index) const override { return items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Measures from the origin without moving items. With a reference width of 300, a query for
    // 500 still answers for rows of 300.
    int heightForWidth(int width) const override
    {
        return arrange(QRect(0, 0, referenceWidth > 0 ? referenceWidth : width, 0), false);
    }
    QSize minimumSize() const override;
    // As wide as the widest single item plus margins; the height of wrapped rows comes from
    // heightForWidth().
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items;
    int hSpacing = 0;
    int vSpacing = 0;
    int referenceWidth = 0;
};
