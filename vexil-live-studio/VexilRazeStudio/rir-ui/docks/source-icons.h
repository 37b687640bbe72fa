#pragma once
// Icon keys of source kinds: the names by which style sheets and image resources know a
// source's icon. Any thread once static initialisation is done.
#include <rir/rir-source-info.h>

#include <QString>

extern const QString SOURCE_ICON_VISIBLE;
extern const QString SOURCE_ICON_INVIS;
extern const QString SOURCE_ICON_SELECT;
extern const QString SOURCE_ICON_UNSELECT;
extern const QString SOURCE_ICON_VALID;
extern const QString SOURCE_ICON_SCENE;
extern const QString SOURCE_ICON_GROUP;
extern const QString SOURCE_ICON_IMAGE;
extern const QString SOURCE_ICON_COLOR;
extern const QString SOURCE_ICON_SLIDESHOW;
extern const QString SOURCE_ICON_AUDIOINPUT;
extern const QString SOURCE_ICON_AUDIOOUTPUT;
extern const QString SOURCE_ICON_MONITOR;
extern const QString SOURCE_ICON_WINDOW;
extern const QString SOURCE_ICON_GAME;
extern const QString SOURCE_ICON_CAMERA;
extern const QString SOURCE_ICON_RIR_CAMERA;
extern const QString SOURCE_ICON_CAPTURE_CARD;
extern const QString SOURCE_ICON_TEXT;
extern const QString SOURCE_ICON_MEDIA;
extern const QString SOURCE_ICON_BROWSER;
extern const QString SOURCE_ICON_GIPHY;
extern const QString SOURCE_ICON_DEFAULT;
extern const QString SOURCE_ICON_BGM;
extern const QString SOURCE_ICON_NDI;
extern const QString SOURCE_ICON_TEXT_TEMPLATE;
extern const QString SOURCE_ICON_CHAT;
extern const QString SOURCE_ICON_AUDIOV;
extern const QString SOURCE_ICON_VIRTUAL_BACKGROUND;
extern const QString SOURCE_ICON_VEXIL_MOBILE;
extern const QString SOURCE_ICON_VEXIL_STICKER;
extern const QString SOURCE_ICON_TIMER;
extern const QString SOURCE_ICON_APP_AUDIO;
extern const QString SOURCE_ICON_VIEWER_COUNT;
extern const QString SOURCE_ICON_DECKLINK_INPUT;
extern const QString SOURCE_ICON_VEXIL_LENS;
extern const QString SOURCE_ICON_SPOUT2;
extern const QString SOURCE_ICON_CHAT_TEMPLATE;
extern const QString SOURCE_ICON_TAVIK_SPONSOR;

// The key of a librir icon type; product codes (0x38AF0001 and up) go to GetVEXIconKey.
QString GetIconKey(rir_icon_type type);
// The key of a product icon code; "plugin" outside the twenty codes.
QString GetVEXIconKey(vex_icon_type type);
