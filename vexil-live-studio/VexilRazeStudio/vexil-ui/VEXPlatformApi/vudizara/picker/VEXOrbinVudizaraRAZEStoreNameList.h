#pragma once
// The pop-up list of the account's stores under the picker's store name
// (main thread): one label a store, the current one marked; picking a store
// closes the list and reports it. A click on the anchor while the list is
// open only closes it. The picker hands in its stores and its current store.
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QScrollArea;
class QScrollBar;
class VEXOrbinVudizaraRAZEMercavoLabel;

class VEXOrbinVudizaraRAZEStoreNameList : public QFrame
{
    Q_OBJECT
public:
    struct MercavoInfo
    {
        QString storeId;
        QString storeName;
    };
    using PickCallback = std::function<void(const QString &storeId, const QString &storeName)>;

    VEXOrbinVudizaraRAZEStoreNameList(double scale, QWidget *anchor, QWidget *picker, const QList<MercavoInfo> &stores,
                                      const QString &currentStoreId);
    ~VEXOrbinVudizaraRAZEStoreNameList() override;

    // Shows a new list under the anchor, or only clears the shown flag when one was shown.
    static VEXOrbinVudizaraRAZEStoreNameList *popup(QWidget *anchor, QWidget *picker, const QList<MercavoInfo> &stores,
                                                    const QString &currentStoreId, const PickCallback &callback);
    static bool storesNameListVisible;

signals:
    void storeSelected(const QString &storeId, const QString &storeName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The picker's children go in their order, so the anchor may be gone before a closed list.
    QPointer<QWidget> m_anchor;
    VEXOrbinVudizaraRAZEMercavoLabel *m_lastLabel = nullptr;
    VEXOrbinVudizaraRAZEMercavoLabel *m_selectedLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QScrollBar *m_scrollBar = nullptr;
};
