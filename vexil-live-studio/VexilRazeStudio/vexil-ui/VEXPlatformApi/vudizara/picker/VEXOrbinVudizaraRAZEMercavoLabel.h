#pragma once
// One store of the picker's store list: its name elided to the label's width,
// hover and selected styling; a click picks the store (main thread).
#include <QLabel>
#include <QString>

class VEXOrbinVudizaraRAZEMercavoLabel : public QLabel
{
    Q_OBJECT
public:
    VEXOrbinVudizaraRAZEMercavoLabel(double scale, const QString &storeId, const QString &storeName, bool selected,
                                     QWidget *parent = nullptr);

    QString storeId() const { return m_storeId; }
    QString storeName() const { return m_storeName; }

signals:
    void storeSelected(const QString &storeId, const QString &storeName);

protected:
    bool event(QEvent *event) override;

private:
    QString m_storeId;
    QString m_storeName;
    double m_scale = 1.0;
};
