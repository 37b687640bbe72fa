#pragma once
// Vertical canvas twins of items, as the product's scene-item map keeps them: each horizontal
// item added maps to its vertical twin and back.
#include <source-list-host.h>

#include <QList>
#include <QMap>

class PairTwinMap final : public ISceneItemTwinMap
{
public:
    void Add(rir_sceneitem_t *horizontal, rir_sceneitem_t *vertical) { pairs[horizontal] = vertical; }
    RIRSceneItem getVerticalSceneitem(RIRSceneItem item) override { return RIRSceneItem(pairs.value(item.Get())); }
    RIRSceneItem getHorizontalSceneitem(RIRSceneItem item) override
    {
        return RIRSceneItem(pairs.key(item.Get(), nullptr));
    }
    bool isMappedVerticalSceneItem(RIRSceneItem item) override
    {
        return item.Get() && pairs.key(item.Get(), nullptr) != nullptr;
    }
    void groupItems(const char *, const char *, QList<rir_sceneitem_t *>) override {}
    void removeItem(RIRSceneItem, bool) override {}
    void switchToDualOutputMode() override {}
    QList<rir_sceneitem_order_info> reorderItems(RIRScene, QList<rir_sceneitem_order_info> order) override
    {
        return order;
    }

private:
    QMap<rir_sceneitem_t *, rir_sceneitem_t *> pairs;
};
