#pragma once
// Field names of the feature analytics records, shared by the units that
// send them (the record of each kind goes to its own path).
#include <QString>

inline const QString ANALOG_GIPHY_ID_KEY = QStringLiteral("giphyId");
inline const QString ANALOG_TOUCH_STICKER_CATEGORY_ID_KEY = QStringLiteral("categoryId");
inline const QString ANALOG_TOUCH_STICKER_ID_KEY = QStringLiteral("stickerId");
inline const QString ANALOG_VIRTUAL_BG_ID_KEY = QStringLiteral("virtualBgId");
inline const QString ANALOG_VIRTUAL_BG_CATEGORY_KEY = QStringLiteral("categoryId");
inline const QString ANALOG_SOURCE_TYPE_KEY = QStringLiteral("sourceType");
inline const QString ANALOG_ITEM_KEY = QStringLiteral("item");
inline const QString ANALOG_DETAIL_KEY = QStringLiteral("detail");
inline const QString ANALOG_FILTER_TYPE_KEY = QStringLiteral("filterType");
inline const QString ANALOG_BGM_CATEGORY_KEY = QStringLiteral("categoryId");
inline const QString ANALOG_BGM_TYPE_KEY = QStringLiteral("type");
inline const QString ANALOG_BGM_ID_KEY = QStringLiteral("musicId");
inline const QString ANALOG_BGM_DURATION_KEY = QStringLiteral("duration");
inline const QString ANALOG_VIRTUAL_CAM_PROCESS_KEY = QStringLiteral("targetProcessName");
inline const QString ANALOG_DRAWPEN_DRAW_KEY = QStringLiteral("draw");
