#pragma once
// Strips on tone sources placed in a mixer content, and drags over it made of
// the events a drag delivers.
#include "mixer-test-support.h"

#include <VEXMixerContent.h>
#include <VolControl.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <vector>

namespace mixertest {

struct MixerStrips
{
    std::unique_ptr<QScrollArea> area{new QScrollArea};
    VEXMixerContent *content = nullptr;
    std::vector<rir_source_t *> sources;
    std::vector<VolControl *> strips;

    // Strips on sources of their own (released with the strips) or on given ones.
    MixerStrips(Qt::Orientation orientation, const std::vector<const char *> &names,
                const std::vector<rir_source_t *> &existing = {})
    {
        owning = existing.empty();
        area->setWidgetResizable(true);
        if (orientation == Qt::Horizontal)
            content = new HMixerContent;
        else
            content = new VMixerContent;
        area->setWidget(content);
        for (size_t i = 0; i < names.size(); ++i) {
            rir_source_t *source = owning ? make_tone(names[i], -20.0) : existing[i];
            sources.push_back(source);
            auto *strip = new VolControl(RIRSource(source), true, orientation == Qt::Vertical);
            strips.push_back(strip);
            content->AddWidget(strip);
        }
        area->resize(orientation == Qt::Horizontal ? 420 : 600, orientation == Qt::Horizontal ? 400 : 330);
        area->show();
    }
    ~MixerStrips()
    {
        area.reset();
        if (owning)
            for (rir_source_t *source : sources)
                drop_tone(source);
    }
    bool owning = true;
    // The strips' source names in layout order.
    QStringList layoutNames() const
    {
        QStringList names;
        QBoxLayout *layout = content->boxLayout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto *strip = qobject_cast<VolControl *>(layout->itemAt(i)->widget()))
                names << strip->GetName();
        return names;
    }
    VolControl *stripAt(int index) const
    {
        return qobject_cast<VolControl *>(content->boxLayout()->itemAt(index)->widget());
    }
    // A point of a strip's frame outside its child widgets.
    QPoint pointOn(int index, bool lowerOrRightHalf) const
    {
        const QRect g = stripAt(index)->geometry();
        if (content->orientation() == Qt::Horizontal)
            return QPoint(g.right() - 2, lowerOrRightHalf ? g.bottom() - 1 : g.top() + 1);
        return QPoint(lowerOrRightHalf ? g.right() - 1 : g.left() + 1, g.top() + 2);
    }

    // Enter, move over each point, then drop at the last one.
    void drag(int from, const std::vector<QPoint> &points, const QString &format = VEXMixerContent::kMimeType)
    {
        QMimeData mime;
        mime.setData(format, VEXMixerContent::payloadFor(from));
        QDragEnterEvent enter(points.front(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(content, &enter);
        for (const QPoint &point : points) {
            QDragMoveEvent move(point, Qt::MoveAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(content, &move);
        }
        QDropEvent drop(QPointF(points.back()), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(content, &drop);
    }
};

} // namespace mixertest
