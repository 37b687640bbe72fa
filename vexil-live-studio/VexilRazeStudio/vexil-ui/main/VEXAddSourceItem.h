#pragma once
// One source kind of the add-source dialog: its icon and name, a checkable entry
// of the dialog's exclusive group, with the "new" badge for kinds flagged new.
#include <QPointer>
#include <QPushButton>
#include <QString>

class QHBoxLayout;
class QLabel;
class QScrollArea;

class VEXAddSourceItem : public QPushButton
{
    Q_OBJECT

public:
    VEXAddSourceItem(const QString &id, const QString &displayName, QWidget *parent = nullptr);
    ~VEXAddSourceItem() override;

    QString itemId() const { return id; }
    QString itemIconKey() const { return iconKey; }
    QString itemDisplayName() const { return displayName; }
    void setScrollArea(QScrollArea *area) { scrollArea = area; }
    QScrollArea *getScrollArea() const { return scrollArea; }

    void statusChanged(bool checked);
    void calculateLabelWidth(bool isNew, bool checked);

private:
    QPixmap iconPixmap(bool selected) const;

    QString id;
    QString displayName;
    QString iconKey;
    QScrollArea *scrollArea = nullptr;
    QLabel *labelIcon = nullptr;
    QLabel *labelText = nullptr;
    QHBoxLayout *textLayout = nullptr;
    QPointer<QLabel> statusLabel;
};
