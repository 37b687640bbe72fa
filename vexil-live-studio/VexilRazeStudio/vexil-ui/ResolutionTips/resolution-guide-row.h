#pragma once
// The parts a platform row and a preset row of the resolution guide share:
// the platform icon on the left, the middle column with the apply button,
// and the policy's synced icon look-up (main thread).
#include <QString>

class ComplexHeaderIcon;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace resolution_rows {

// Adds the 46x46 platform icon, top-aligned in its own frame, to the row.
ComplexHeaderIcon *addPlatformIcon(QWidget *row, QHBoxLayout *rowLayout);

// Adds the fixed-width middle column; its layout is returned through columnLayout.
QFrame *addMiddleColumn(QWidget *row, QHBoxLayout *rowLayout, int topMargin, QVBoxLayout **columnLayout);

// The flat "Apply" button the rows emit their selection from.
QPushButton *makeApplyButton(QWidget *parent);

// The policy's copy of an icon file when it has been synced, else empty.
QString syncedPolicyIcon(const QString &icon);

} // namespace resolution_rows
