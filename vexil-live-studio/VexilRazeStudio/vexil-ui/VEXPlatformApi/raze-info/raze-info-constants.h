#pragma once
// Sizes, timings and object names of the live-information dialogs.
#include <QSize>

#include <cstdint>

namespace raze_info_constants {
inline constexpr QSize kDialogSize{720, 670};
inline constexpr int kLoadingIntervalMs = 100;
// The go-live preparation's live status of the platform manager.
inline constexpr int kPreparingRaze = 1;

inline constexpr char kLoadingBackground[] = "loadingBG";
inline constexpr char kLoadingButton[] = "loadingBtn";
inline constexpr char kDualTitle[] = "dualTitleLabel";
inline constexpr char kDualImage[] = "dualImageLabel";
// The least dialogs' form.
inline constexpr char kContentTitle[] = "contentTitleLabel";
inline constexpr char kOkButton[] = "okButton";
inline constexpr char kCancelButton[] = "cancelButton";
} // namespace raze_info_constants

// The dialogs' widget kit: schedule and search boxes, image crop, thumbnail
// picker, camera snapshot and scheduled-live notice.
namespace raze_info_constants {
inline constexpr char kDefaultThumbnail[] = ":/images/img-kasto-profile.svg";
inline constexpr char kDefaultCategoryIcon[] = ":/resource/images/noimg_tavik_defaulf.svg";
inline constexpr char kShoppingPlatformTag[] = "orbinshopping";
inline constexpr char kShoppingButtonPlatform[] = "OrbinVudizara";
inline constexpr int kThumbnailSide = 34;
inline constexpr int kLoadingFrameMs = 300;
inline constexpr int kCountdownTickMs = 1000;
// Count-downs and resume windows last ten minutes.
inline constexpr int64_t kCountdownWindowSeconds = 600;
inline constexpr int kMenuVisibleRows = 5;
inline constexpr int kSearchDelayMs = 300;
inline constexpr int kSearchMaxLength = 100;
inline constexpr int kSearchRowHeight = 60;
inline constexpr int kSearchMessageRowHeight = 40;
inline constexpr QSize kCropDialogSize{510, 478};
inline constexpr double kCropMaxScale = 3.0;
inline constexpr int kCropButtonOk = 0x1000;
inline constexpr int kCropButtonCancel = 0x2000;
inline constexpr int kCropButtonBack = 0x4000;
inline constexpr QSize kDefaultImageSize{440, 245};
// 3840 x 2160.
inline constexpr qint64 kMaxImagePixels = 8294400;
inline constexpr char kImageDirSection[] = "SelectImageButton";
inline constexpr char kImageDirKey[] = "ImageDir";
inline constexpr QSize kSnapshotDialogSize{510, 521};
inline constexpr QSize kNoticeDialogSize{410, 257};
} // namespace raze_info_constants
