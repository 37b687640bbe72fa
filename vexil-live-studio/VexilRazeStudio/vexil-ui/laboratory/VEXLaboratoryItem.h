#pragma once
// One checkable row of the laboratory's feature list: the feature's title and id.
#include <QPushButton>

class QLabel;
class QScrollArea;

class VEXLaboratoryItem : public QPushButton
{
    Q_OBJECT
public:
    VEXLaboratoryItem(const QString &labId, const QString &name, QWidget *parent = nullptr);
    ~VEXLaboratoryItem() override;

    QString itemId() const { return m_labId; }
    QString itemName() const { return m_name; }
    void setScrollArea(QScrollArea *area) { m_scrollArea = area; }
    QScrollArea *getScrollArea() const { return m_scrollArea; }
    QLabel *textLabel() const { return m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void statusChanged(bool isChecked);

private:
    QString m_labId;
    QString m_name;
    QLabel *m_label = nullptr;
    QScrollArea *m_scrollArea = nullptr;
};
