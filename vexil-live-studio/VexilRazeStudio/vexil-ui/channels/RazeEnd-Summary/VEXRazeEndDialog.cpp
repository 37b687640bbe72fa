#include "VEXRazeEndDialog.h"

#include "RazeEnd-Summary-constants.h"
#include "RazeEnd-Summary-log.h"

#include <rir-app-text.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

VEXRazeEndDialog::RunHook &runHook()
{
    static VEXRazeEndDialog::RunHook hook;
    return hook;
}

const char *titleKey(int type)
{
    switch (type) {
    case 1:
        return "broadcast.endpage.record.title";
    case 2:
        return "broadcast.endpage.rehearsal.title";
    default:
        return "broadcast.endpage.title";
    }
}

} // namespace

VEXRazeEndDialog::VEXRazeEndDialog(int pageType, QWidget *parent) : QDialog(parent), type(pageType)
{
    setObjectName(QLatin1String(kRazeEndDialogObjectName));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QString::fromUtf8(Str(titleKey(pageType))), this);
    title->setObjectName(QStringLiteral("endTitle"));
    layout->addWidget(title);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 240);
    RAZE_END_INFO("end summary of page type %d", pageType);
}

void VEXRazeEndDialog::setRunHook(RunHook hook)
{
    runHook() = std::move(hook);
}

int VEXRazeEndDialog::exec()
{
    if (runHook())
        runHook()(this);
    return QDialog::exec();
}
