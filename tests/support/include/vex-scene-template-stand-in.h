#pragma once

// Scene templates as the product's resource server publishes them (target
// vex_scene_template_stand_in): the "scene_templates" category of the product
// stand-in with its groups and items, and each template's zip package. A
// package holds config.json (one scene per name, each a full-canvas colour),
// the cover picture, its two thumbnails, an optional cover video and the
// scene previews (the videos are made with the ffmpeg program).
//
//     vex::test::SceneTemplatePackage pack;
//     pack.scenes = {{"Talk", Qt::red}, {"Game", Qt::blue}};
//     vex::test::SceneTemplateOffer offer{"ST_1", {{"Popular", "1"}}, "Talk show"};
//     offer.package = vex::test::sceneTemplatePackage(pack);
//     vex::test::offerSceneTemplates(services, {offer});

#include "vex-product-stand-in.h"

#include <QByteArray>
#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace vex::test {

struct SceneTemplatePackage
{
    QString folder = QStringLiteral("Template"); // the package's top folder in the zip
    QList<QPair<QString, QColor>> scenes{{QStringLiteral("Scene 1"), QColor(200, 40, 40)}};
    int width = 1920;
    int height = 1080;
    bool withConfig = true;
    bool withCoverVideo = true;
    // Scene previews by file name (DetailSceneThumbnail_<n>.<png|mp4>), made
    // in the colour of their scene (the first, an overview, in the cover's).
    QStringList previews{QStringLiteral("DetailSceneThumbnail_1.png"), QStringLiteral("DetailSceneThumbnail_2.mp4")};
    QColor cover = QColor(60, 90, 160);
};

struct SceneTemplateOffer
{
    QString itemId;
    QList<QPair<QString, QJsonValue>> groups; // group id and the item's "itemNo" in it
    QString title;
    int width = 1920;
    int height = 1080;
    int scenesNumber = 1;
    bool ai = false;
    QByteArray package; // zip bytes
    int packageStatus = 200;
};

// The zip of a package; empty with the reason in error on failure.
QByteArray sceneTemplatePackage(const SceneTemplatePackage &package, QString *error = nullptr);
// A small video in one colour, as the ffmpeg program makes it; empty on failure.
QByteArray sceneTemplateVideo(const QColor &colour, int width = 160, int height = 90, QString *error = nullptr);

// Puts the category into the categories list of the product stand-in and
// serves its catalogue (answered with catalogueStatus after catalogueDelayMs)
// and every package.
void offerSceneTemplates(ProductStandIn &services, const QList<SceneTemplateOffer> &offers, int catalogueStatus = 200,
                         int catalogueDelayMs = 0);
QByteArray sceneTemplatePackagePath(const SceneTemplateOffer &offer);
QByteArray sceneTemplateCataloguePath();

} // namespace vex::test
