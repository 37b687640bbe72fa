#pragma once
// Sizes and resources of the product picker's views.
#include <QSize>
#include <QString>

namespace vudizara_picker {

inline const QString kBadgeSvg = QStringLiteral(":/resource/images/orbinshopping/badge_oshoppinglive.svg");
constexpr QSize kBadgeRenderSize{108, 68};
constexpr QSize kBadgeSize{27, 17};
constexpr int kImageRadius = 3;

} // namespace vudizara_picker
