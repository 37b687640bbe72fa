#pragma once
// The mime data of a scene view's drag. Drags from other applications arrive as Qt's own
// mime data, never as this class, so the drop area can tell the two apart.
#include <QMimeData>

class VEXSceneMimeData : public QMimeData
{
    Q_OBJECT
public:
    using QMimeData::QMimeData;
};
