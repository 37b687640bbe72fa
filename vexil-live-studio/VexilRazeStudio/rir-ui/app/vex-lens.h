#pragma once
// The separate camera-effects application: started with the program when its
// settings ask for it, asked to quit with the program, announced once by a
// quit alert and once by the on-boarding dialog (main thread, except the
// start from startLensIfNeed, which runs on a worker).
#include <QString>

class QWidget;

namespace vex::lens {

void startLens();
void startLensIfNeed();
bool isNeedStartLensWhenStartVexil();
bool isLensVersionLessThanStartCloseVersion();
QString getLensVersion();
bool getIsLensRunning();
bool isNotCloseLensType();
bool isNeedShowQuitAlert();
void showLensQuitAlert(QWidget *parent);
void closeLensIfNeed();
bool isNeedShowOnBoardingDialog();
bool getThisShowOnBoardingDialog();
void showOnBoardingDialogIfNeed(QWidget *parent);
void printBaseLog();

// The executable of an installation path: a bundle gets its executable
// appended, a desktop entry gives its Exec program; other paths are kept.
QString executableOf(const QString &installPath);

} // namespace vex::lens
