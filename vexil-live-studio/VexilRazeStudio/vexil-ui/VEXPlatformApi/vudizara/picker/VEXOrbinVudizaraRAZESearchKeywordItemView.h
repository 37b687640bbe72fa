/*
 * Joins a push button with the pool's item base, so that the whole row is clickable and can be
 * reused. Callers take a row with one of the two alloc forms, of which the longer also connects
 * both signals, and hand it back with dealloc. The public connection handles are the link between
 * the two steps: what alloc stores there, giveBack breaks.
 */
#pragma once
// A row of the picker's keyword history (main thread): the keyword, elided
// to the row's width, and a remove button; clicking the row searches the
// keyword again. Rows are pooled: taken with alloc, given back with dealloc.
#include "VEXOrbinVudizaraRAZEItemViewBase.h"
#include "VEXOrbinVudizaraRAZEItemViewCache.h"

#include <QList>
#include <QMetaObject>
#include <QPushButton>

class QLabel;
class QVBoxLayout;

class VEXOrbinVudizaraRAZESearchKeywordItemView : public QPushButton, public VEXOrbinVudizaraRAZEItemViewBase
{
    Q_OBJECT
public:
    explicit VEXOrbinVudizaraRAZESearchKeywordItemView(QWidget *parent = nullptr);

    QString getSearchKeyword() const { return m_keyword; }
    void setInfo(const QString &keyword);

    static void addBatchCache(int count, bool topUp);
    static void cleaupCache();
    static qsizetype freeCount();
    static VEXOrbinVudizaraRAZESearchKeywordItemView *alloc(QWidget *parent, const QString &keyword);
    // Gets the row from the plain alloc, then stores both connections in it so that giveBack can
    // find them. A caller that uses the plain form and connects by itself should fill the same two
    // handles, or its connections outlive the row's return.
    template <typename Receiver, typename RemoveSlot, typename SearchSlot>
    static VEXOrbinVudizaraRAZESearchKeywordItemView *alloc(QWidget *parent, Receiver *receiver, RemoveSlot remove,
                                                            SearchSlot search, const QString &keyword)
    {
        VEXOrbinVudizaraRAZESearchKeywordItemView *row = alloc(parent, keyword);
        row->removeConnection =
            connect(row, &VEXOrbinVudizaraRAZESearchKeywordItemView::removeButtonClicked, receiver, remove);
        row->searchConnection =
            connect(row, &VEXOrbinVudizaraRAZESearchKeywordItemView::searchButtonClicked, receiver, search);
        return row;
    }
    static void dealloc(VEXOrbinVudizaraRAZESearchKeywordItemView *row);
    static void dealloc(QList<VEXOrbinVudizaraRAZESearchKeywordItemView *> &rows, QVBoxLayout *layout);
    static void updateSearchKeyword(const QList<VEXOrbinVudizaraRAZESearchKeywordItemView *> &rows);

    // Starts at -1, and giveBack sets it to -1 again.
    qint64 itemId = -1;
    QMetaObject::Connection removeConnection;
    QMetaObject::Connection searchConnection;
    QLabel *textLabel = nullptr;
    QPushButton *removeButton = nullptr;

signals:
    void removeButtonClicked(VEXOrbinVudizaraRAZESearchKeywordItemView *row);
    void searchButtonClicked(VEXOrbinVudizaraRAZESearchKeywordItemView *row);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elide();
    void giveBack();

    // The uncut keyword, which getSearchKeyword returns even while the label shows an elided one.
    QString m_keyword;
};
