#pragma once
// A per-type pool of views made ahead of use and handed out first in, first
// out (main thread). Views are made in blocks; a handed-out view goes back
// with its type's dealloc, never deleted directly, and every view is
// destroyed at the application's teardown (at the latest when its object goes).
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QThread>
#include <QWidget>

#include <utility>

// Destroys a block made with array allocation: the views from the last to the first.
template <typename T> void vex_delete_array(T *first)
{
    delete[] first;
}

template <typename T> class VEXOrbinVudizaraRAZEItemViewCache
{
public:
    static VEXOrbinVudizaraRAZEItemViewCache &instance()
    {
        static VEXOrbinVudizaraRAZEItemViewCache cache;
        return cache;
    }

    void addBatchCache(int count, bool topUp)
    {
        if (count < 1 || !QCoreApplication::instance() ||
            QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        if (topUp)
            count -= int(m_free.size());
        if (count < 1)
            return;
        T *block = new T[count];
        m_batches.append(qMakePair(block, block + count));
        releaseWithTheApplication();
        for (int i = 0; i < count; ++i)
            m_free.append(block + i);
    }

    template <typename... Args> T *alloc(QWidget *parent, Args &&...args)
    {
        T *view = nullptr;
        if (!m_free.isEmpty()) {
            view = m_free.takeFirst();
            view->setParent(parent);
        } else {
            view = new T(parent);
        }
        view->itemId = VEXOrbinVudizaraRAZEDataManager::getItemId();
        view->setInfo(std::forward<Args>(args)...);
        return view;
    }

    // A view made past the blocks is the pool's too once given back.
    void giveBack(T *view)
    {
        m_free.append(view);
        releaseWithTheApplication();
    }
    qsizetype freeCount() const { return m_free.size(); }

    void cleaupCache()
    {
        vex_qapp_deconstruct_add_cb([this] { release(); });
    }

private:
    void release()
    {
        while (!m_free.isEmpty()) {
            T *view = m_free.takeFirst();
            if (!inBatch(view))
                delete view;
        }
        while (!m_batches.isEmpty())
            vex_delete_array(m_batches.takeFirst().first);
    }

    // The views are widgets: they go while the application object still stands, with or
    // without the program's own teardown (the first block made or view given back registers it once).
    void releaseWithTheApplication()
    {
        if (m_releaseRegistered)
            return;
        m_releaseRegistered = true;
        qAddPostRoutine([] { instance().release(); });
    }

    bool inBatch(const T *view) const
    {
        for (const auto &[first, end] : m_batches)
            if (first <= view && view < end)
                return true;
        return false;
    }

    QList<T *> m_free;
    QList<QPair<T *, T *>> m_batches;
    bool m_releaseRegistered = false;
};
