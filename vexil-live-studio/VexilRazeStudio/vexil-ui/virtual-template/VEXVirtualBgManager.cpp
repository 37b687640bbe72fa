/*
 * Translates between VEXVirtualData and the keys in a source's private settings, computes the
 * covering fit, and finds or resets sources that use a given background resource. Reading and
 * writing are not exact mirrors: the source size is taken live from the source, and the motion and
 * blur switches are worked out on writing. The resource checks walk all sources and work on the
 * settings directly, then let vrCurrentModelChanged decide whether the dialog snapshot still
 * holds.
 */
#include "VEXVirtualBgManager.h"

#include "virtual-template-main-window.h"
#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>

#include <cstring>

namespace {

QString text(rir_data_t *data, const char *key)
{
    return QString::fromUtf8(rir_data_get_string(data, key));
}

} // namespace

VEXVirtualBgManager *VEXVirtualBgManager::instance()
{
    // One manager for the whole process, created on first use, so the records and snapshots are
    // shared by all callers.
    static VEXVirtualBgManager manager;
    return &manager;
}

void VEXVirtualBgManager::calcImageImageReset(VEXVirtualData &data)
{
    data.horizontalFlip = false;
    data.verticalFlip = false;
    const double W = data.resourceWidth;
    const double H = data.resourceHeight;
    const double w = data.sourceWidth;
    const double h = data.sourceHeight;
    // Without usable sizes the ratios below would divide by zero, so the zooms become 0 and the
    // source rectangle is the whole image.
    if (W < 1 || H < 1 || w < 1 || h < 1) {
        data.minZoom = data.zoom = 0;
        data.srcRectX = data.srcRectY = 0;
        data.srcRectCx = data.srcRectCy = 1;
    } else if (W / H > w / h) {
        // Relatively wider than the output: full height, the sides cropped.
        const double scaledWidth = W * h / H;
        // A 2000x1000 image on a 320x180 output: scaledWidth is 2000 * 180 / 1000 = 360 and the
        // zoom 0.18. The 40 extra pixels are split, so srcRectX is 20 / 360 = 0.056 and srcRectCx
        // is 320 / 360 = 0.889.
        data.minZoom = data.zoom = scaledWidth / W;
        data.srcRectX = (scaledWidth - w) * 0.5 / scaledWidth;
        data.srcRectCx = w / scaledWidth;
        data.srcRectY = 0;
        data.srcRectCy = 1;
    } else {
        // Taller than the output, or of equal ratio. A 1000x1000 image on 320x180 gives
        // scaledHeight 320, zoom 0.32, srcRectY 70 / 320 = 0.219 and srcRectCy 180 / 320 = 0.5625.
        // With equal ratios nothing is cropped.
        const double scaledHeight = H * w / W;
        data.minZoom = data.zoom = scaledHeight / H;
        data.srcRectY = (scaledHeight - h) * 0.5 / scaledHeight;
        data.srcRectCy = h / scaledHeight;
        data.srcRectX = 0;
        data.srcRectCx = 1;
    }
    // The zoom range runs from the covering fit to three times that; with unknown sizes it stays
    // 0.
    data.maxZoom = 3 * data.zoom;
    // The covering fit fills the whole output, so the destination rectangle is full in each case.
    data.dstRectX = data.dstRectY = 0;
    data.dstRectCx = data.dstRectCy = 1;
}

void VEXVirtualBgManager::copyImageEditData(const VEXVirtualData &from, VEXVirtualData &to)
{
    // The target keeps its own motion id, paths, blur and sizes. Callers rely on this: they read a
    // fresh record, lay a remembered placement over it and write it back. A new placement field
    // must be added here too, or it is lost on restore.
    to.horizontalFlip = from.horizontalFlip;
    to.verticalFlip = from.verticalFlip;
    to.minZoom = from.minZoom;
    to.maxZoom = from.maxZoom;
    to.zoom = from.zoom;
    to.srcRectX = from.srcRectX;
    to.srcRectY = from.srcRectY;
    to.srcRectCx = from.srcRectCx;
    to.srcRectCy = from.srcRectCy;
    to.dstRectX = from.dstRectX;
    to.dstRectY = from.dstRectY;
    to.dstRectCx = from.dstRectCx;
    to.dstRectCy = from.dstRectCy;
}

VEXVirtualData VEXVirtualBgManager::getVrDataByItem(rir_source_t *source) const
{
    // A missing source or missing settings gives this default record, so callers get no error and
    // see select type 0.
    VEXVirtualData d;
    if (!source)
        return d;
    RIRDataAutoRelease s = rir_source_get_private_settings(source);
    if (!s)
        return d;
    d.imageEditMode = rir_data_get_bool(s, "ui_is_image_edit_mode");
    d.resourceWidth = int(rir_data_get_int(s, "_resrc_width"));
    d.resourceHeight = int(rir_data_get_int(s, "_resrc_height"));
    // The size comes from the source as it is now, not from a saved key, so a covering fit
    // computed from this record suits the current output.
    d.sourceWidth = int(rir_source_get_width(source));
    d.sourceHeight = int(rir_source_get_height(source));
    d.blur = int(rir_data_get_int(s, "blur"));
    // minZoom and maxZoom have no key here and stay 0 in a record read back; calcImageImageReset
    // is what fills them.
    d.zoom = rir_data_get_double(s, "_zoom_value");
    d.srcRectX = rir_data_get_double(s, "src_rect_x");
    d.srcRectY = rir_data_get_double(s, "src_rect_y");
    d.srcRectCx = rir_data_get_double(s, "src_rect_cx");
    d.srcRectCy = rir_data_get_double(s, "src_rect_cy");
    d.dstRectX = rir_data_get_double(s, "dst_rect_x");
    d.dstRectY = rir_data_get_double(s, "dst_rect_y");
    d.dstRectCx = rir_data_get_double(s, "dst_rect_cx");
    d.dstRectCy = rir_data_get_double(s, "dst_rect_cy");
    // An exact, case-sensitive match: "video" gives 1, and anything else, an empty value included,
    // gives 2.
    d.bgType = text(s, "bg_type") == QLatin1String("video") ? 1 : 2;
    // Paths are returned as stored. For a record with isVexilResource set, that can be a path
    // relative to the configuration folder.
    d.path = text(s, "path");
    d.stopMotionFilePath = text(s, "stop_motion_file_path");
    d.thumbnailFilePath = text(s, "thumbnail_file_path");
    d.foregroundPath = text(s, "foreground_path");
    d.foregroundStaticPath = text(s, "foreground_static_path");
    d.motion = rir_data_get_bool(s, "motion");
    d.motionChecked = rir_data_get_bool(s, "ui_motion_checked");
    d.horizontalFlip = rir_data_get_bool(s, "horizontal_flip");
    d.verticalFlip = rir_data_get_bool(s, "vertical_flip");
    d.backgroundSelectType = int(rir_data_get_int(s, "background_select_type"));
    d.motionId = text(s, "ui_motion_id");
    d.isVexilResource = rir_data_get_bool(s, "ui_is_vexil_resource");
    d.chromakeyTipShown = rir_data_get_bool(s, "ui_have_shown_chromakey_tip");
    return d;
}

void VEXVirtualBgManager::updateDataToCore(rir_source_t *source, const VEXVirtualData &d) const
{
    if (!source)
        return;
    RIRDataAutoRelease s = rir_source_get_private_settings(source);
    if (!s)
        return;
    rir_data_set_bool(s, "ui_is_image_edit_mode", d.imageEditMode);
    rir_data_set_int(s, "_resrc_width", d.resourceWidth);
    rir_data_set_int(s, "_resrc_height", d.resourceHeight);
    // Fixed for each record written; it does not depend on the data.
    rir_data_set_string(s, "method", "segmentation");
    rir_data_set_double(s, "_zoom_value", d.zoom);
    rir_data_set_double(s, "src_rect_x", d.srcRectX);
    rir_data_set_double(s, "src_rect_y", d.srcRectY);
    rir_data_set_double(s, "src_rect_cx", d.srcRectCx);
    rir_data_set_double(s, "src_rect_cy", d.srcRectCy);
    rir_data_set_double(s, "dst_rect_x", d.dstRectX);
    rir_data_set_double(s, "dst_rect_y", d.dstRectY);
    rir_data_set_double(s, "dst_rect_cx", d.dstRectCx);
    rir_data_set_double(s, "dst_rect_cy", d.dstRectCy);
    rir_data_set_string(s, "bg_type", d.bgType == 1 ? "video" : "image");
    // Worked out afresh, so d.motion has no effect here. With select type 3, a product resource
    // moves unless motionChecked is set, and a user's own file moves only if it is a video (bgType
    // 1). For other select types it is false.
    const bool motion = d.backgroundSelectType == 3 &&
                        ((d.isVexilResource && !d.motionChecked) || (!d.isVexilResource && d.bgType == 1));
    rir_data_set_bool(s, "motion", motion);
    rir_data_set_bool(s, "ui_is_vexil_resource", d.isVexilResource);
    rir_data_set_bool(s, "ui_motion_checked", d.motionChecked);
    rir_data_set_bool(s, "horizontal_flip", d.horizontalFlip);
    rir_data_set_bool(s, "vertical_flip", d.verticalFlip);
    // A temporary original shows no background or blur, yet only these keys are overridden. The
    // record's motion id, paths and placement are still written below, so the choice itself is not
    // lost.
    if (d.isTempOrigin) {
        rir_data_set_int(s, "background_select_type", 1);
        rir_data_set_bool(s, "blur_enable", false);
        rir_data_set_int(s, "blur", 0);
    } else {
        rir_data_set_int(s, "background_select_type", d.backgroundSelectType);
        // Blur needs a positive amount and select type 1 or 3. With type 2 and blur 5 the switch
        // is off, but the 5 is still stored.
        rir_data_set_bool(s, "blur_enable", d.blur > 0 && (d.backgroundSelectType == 1 || d.backgroundSelectType == 3));
        rir_data_set_int(s, "blur", d.blur);
    }
    rir_data_set_string(s, "ui_motion_id", d.motionId.toUtf8().constData());
    const auto path = [&](const char *key, const QString &value) {
        // Only product resources are stored relative to the configuration folder; a user's own
        // file keeps its path unchanged.
        const QString stored = d.isVexilResource ? vex_get_relative_config_path(value) : value;
        rir_data_set_string(s, key, stored.toUtf8().constData());
    };
    path("path", d.path);
    path("stop_motion_file_path", d.stopMotionFilePath);
    path("thumbnail_file_path", d.thumbnailFilePath);
    path("foreground_path", d.foregroundPath);
    path("foreground_static_path", d.foregroundStaticPath);
    rir_data_set_int(s, "is_temp_origin", d.isTempOrigin ? 1 : 0);
    rir_data_set_bool(s, "ui_have_shown_chromakey_tip", d.chromakeyTipShown);
}

void VEXVirtualBgManager::checkResourceIsUsed(const QString &itemId, bool &usedByCamera, bool &usedByTemplate) const
{
    // The flags are left as the caller set them, so they must be initialised before the call.
    if (itemId.isEmpty())
        return;
    std::vector<RIRSource> sources;
    vex_get_all_source(sources);
    for (const RIRSource &source : sources) {
        const char *id = rir_source_get_unversioned_id(source);
        if (!id || !*id)
            continue;
        // Once a template source is found to show the item, later ones are not examined, so a true
        // result cannot turn false again.
        if (!usedByTemplate && strcmp(id, "vexil_background_template_source") == 0) {
            RIRDataAutoRelease settings = rir_source_get_settings(source);
            const QString chosen = text(settings, "item_id");
            if (!chosen.isEmpty())
                usedByTemplate = chosen == itemId;
        }
        // Ends the walk early only if the caller passed usedByCamera as true, since nothing in
        // this loop sets it.
        if (usedByCamera && usedByTemplate)
            break;
    }
}

void VEXVirtualBgManager::checkResourceInvalid(const QStringList &ids, const QString &sourceName)
{
    // Needs an id or a name to look for, and the virtual background main window; otherwise nothing
    // is changed.
    if ((ids.isEmpty() && sourceName.isEmpty()) || !vex_virtual_background_main_window())
        return;
    std::vector<RIRSource> sources;
    vex_get_all_source(sources);
    for (const RIRSource &source : sources) {
        const char *id = rir_source_get_unversioned_id(source);
        if (!id || !*id)
            continue;
        RIRDataAutoRelease s = rir_source_get_private_settings(source);
        // Sources with another select type do not show a resource and are left alone, even if
        // their name matches.
        if (!s || rir_data_get_int(s, "background_select_type") != 3)
            continue;
        const QString motionId = text(s, "ui_motion_id");
        const bool named = !sourceName.isEmpty() && QString::fromUtf8(rir_source_get_name(source)) == sourceName;
        // An empty motion id cannot match through the list, even if the list holds an empty
        // string; such a source is reached by name only.
        if ((!motionId.isEmpty() && ids.contains(motionId)) || named) {
            rir_data_set_string(s, "ui_motion_id", "");
            rir_data_set_int(s, "background_select_type", 1);
        }
    }
    const RIRSource named =
        sourceName.isEmpty() ? RIRSource() : vex_get_source_by_name(sourceName.toUtf8().constData());
    // Must follow the loop: the named source's motion id is now empty, so it differs from the one
    // in the dialog snapshot and the snapshot is dropped. With no name the source is null and the
    // call does nothing.
    vrCurrentModelChanged(named);
}

void VEXVirtualBgManager::sourceIsDeleted(const QString &itemId, const QStringList &ids)
{
    // Works on a copy so that the single id and the list go through one pass over the sources.
    QStringList all = ids;
    if (!itemId.isEmpty())
        all.append(itemId);
    if (!all.isEmpty() && vex_virtual_background_main_window())
        checkResourceInvalid(all, QString());
}
