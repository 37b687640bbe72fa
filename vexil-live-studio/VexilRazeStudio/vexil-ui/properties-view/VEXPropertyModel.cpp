/*
 * Supplies template pickers to property rows: a model loads a template list once, and each request
 * gets its own freshly built group of animated buttons. getButtons queues requests while loading
 * runs, and invokeResults answers them when the state becomes final. Inside a group, a button's
 * toggled signal leads to selectButton, which updates the border styles and emits selectedChanged.
 */
#include "VEXPropertyModel.h"

#include <VEXLabels.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

VEXTemplateButton::VEXTemplateButton(VEXTemplateButtonGroup *group) : QPushButton(group)
{
    // build() must run first: it creates the border label that the group restyles, and it turns
    // auto-exclusivity off, which the next line turns on again.
    build();
    setAutoExclusive(true);
    if (group)
        group->addButton(this);
}

VEXTemplateButton::VEXTemplateButton(QWidget *parent, UseForTextMotion) : QPushButton(parent)
{
    // This variant joins no group and is not auto-exclusive, so the border follows the button's
    // own toggled signal instead.
    build();
    connect(this, &QPushButton::toggled, this, [this](bool checked) { border->setProperty("checked", checked); });
}

void VEXTemplateButton::build()
{
    if (objectName().isEmpty())
        setObjectName("VEXTemplateButton");
    resize(300, 326);
    setCheckable(true);
    setAutoExclusive(false);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new QFrame(this);
    container->setObjectName("container");
    container->setFrameShape(QFrame::NoFrame);
    container->setFrameShadow(QFrame::Raised);
    // The container and picture cover the whole button, so they let mouse events pass through to
    // it.
    container->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(container);
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    picture = new VEXApngLabel(container);
    picture->setObjectName("templateGifLabel");
    picture->setScaledContents(true);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture);
    layout->addWidget(container);
    auto *over = new QHBoxLayout(picture);
    over->setContentsMargins(0, 0, 0, 0);
    border = new QLabel(picture);
    border->setObjectName("templateBorderlabel");
    border->setScaledContents(true);
    border->setProperty("checked", false);
    over->addWidget(border);
    // The filter lets eventFilter see the picture's size changes and rescale the movie.
    picture->installEventFilter(this);
    setWindowTitle(QCoreApplication::translate("VEXTemplateButton", "Frame"));
}

void VEXTemplateButton::attachGifResource(const QString &path, int value)
{
    buttonValue = value;
    picture->setMovie(&movie);
    movie.setCacheMode(QMovie::CacheAll);
    movie.setFileName(path);
    const QString lower = path.toLower();
    // The suffix check ignores case. A .png is read as APNG so that it can animate; with other
    // suffixes no format is set here. Playback waits for showEvent.
    if (lower.endsWith(".gif"))
        movie.setFormat("GIF");
    else if (lower.endsWith(".png"))
        movie.setFormat("APNG");
}

void VEXTemplateButton::setTemplateText(const QString &text)
{
    // A QLabel shows one kind of content at a time, so the text replaces the movie.
    picture->setText(text);
}

void VEXTemplateButton::setCheckedState(bool checked)
{
    border->setProperty("checked", checked);
}

vex::ITemplateListPropertyModel::IButtonGroup *VEXTemplateButton::buttonGroup()
{
    // Relies on the group being the direct parent; under another parent the result is null.
    return dynamic_cast<VEXTemplateButtonGroup *>(parentWidget());
}

void VEXTemplateButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    if (movie.state() != QMovie::Running)
        movie.start();
}

bool VEXTemplateButton::eventFilter(QObject *watched, QEvent *event)
{
    // Frames are scaled to the label's new size. The event is only observed and goes on to the
    // label.
    if (watched == picture && event->type() == QEvent::Resize)
        movie.setScaledSize(static_cast<QResizeEvent *>(event)->size());
    return QPushButton::eventFilter(watched, event);
}

VEXTemplateButtonGroup::VEXTemplateButtonGroup(QWidget *parent) : QWidget(parent) {}

void VEXTemplateButtonGroup::addButton(VEXTemplateButton *button)
{
    connect(button, &QPushButton::toggled, this, [this, button] { selectButton(button); });
    buttons.append(button);
}

VEXTemplateButton *VEXTemplateButtonGroup::findButton(int value) const
{
    for (VEXTemplateButton *button : buttons)
        if (button->value() == value)
            return button;
    return nullptr;
}

void VEXTemplateButtonGroup::selectButton(VEXTemplateButton *button)
{
    // Also ends the call caused by auto-exclusion. If A is selected and the user clicks B, Qt
    // first unchecks A, whose toggled signal stops here because A is still selected; B's own
    // signal then does the switch.
    if (button == selected || !buttons.contains(button))
        return;
    VEXTemplateButton *previous = selected;
    selected = button;
    if (previous) {
        const QSignalBlocker blocker(previous);
        previous->setChecked(false);
        previous->borderLabel()->setProperty("checked", false);
        // Qt does not re-evaluate stylesheets when a dynamic property changes, so the style is
        // flushed explicitly.
        vex_flush_style_recursive(previous, -1);
    }
    {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
    }
    button->borderLabel()->setProperty("checked", true);
    vex_flush_style_recursive(button, -1);
    emit selectedChanged(button, previous);
}

void VEXTemplateButtonGroup::selectButton(IButton *button)
{
    // Null, or a button of another implementation, fails the cast and is ignored.
    if (auto *own = dynamic_cast<VEXTemplateButton *>(button))
        selectButton(own);
}

void VEXTemplateButtonGroup::selectButton(int value)
{
    if (VEXTemplateButton *button = findButton(value))
        selectButton(button);
}

void VEXTemplateButtonGroup::selectFirstButton()
{
    if (!buttons.isEmpty())
        selectButton(buttons.first());
}

void VEXTemplateButtonGroup::connectSlot(QObject *receiver, const SelectionCallback &callback)
{
    connect(this, &VEXTemplateButtonGroup::selectedChanged, receiver,
            [callback](VEXTemplateButton *now, VEXTemplateButton *previous) { callback(now, previous); });
}

void VEXTemplateListPropertyModel::getButtons(QObject *receiver, const std::function<void()> &loading,
                                              const ResultCallback &result)
{
    // Loading has finished, so the answer comes at once and the loading callback is skipped.
    if (state == 2 || state == 3) {
        if (receiver && vex_object_is_valid(receiver) && result)
            result(state == 2, group());
        return;
    }
    // Queued before doInit because a model may finish synchronously, and invokeResults answers
    // only what is already pending.
    pending.append({QPointer<QObject>(receiver), result});
    if (receiver && vex_object_is_valid(receiver) && loading)
        loading();
    if (state == 0) {
        // Set before doInit, so requests made during initialisation join the queue and do not
        // start it again.
        state = 1;
        doInit();
    }
}

void VEXTemplateListPropertyModel::invokeResults()
{
    if (state != 2 && state != 3)
        return;
    // The queue is copied and emptied first, so a callback that re-enters the model cannot disturb
    // the loop or be answered twice.
    const auto requests = pending;
    pending.clear();
    for (const auto &request : requests)
        if (request.first && request.second)
            request.second(state == 2, group());
}

VEXTemplateButtonGroup *VEXTemplateListPropertyModel::group() const
{
    if (state != 2 || templates.isEmpty())
        return nullptr;
    // Built without a parent on every call, so whoever receives the group must place it in a
    // widget or call release().
    auto *group = new VEXTemplateButtonGroup;
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    grid->setAlignment(Qt::AlignLeft);
    for (int i = 0; i < templates.size(); ++i) {
        auto *button = new VEXTemplateButton(group);
        button->setFullGif(true);
        button->attachGifResource(templates[i].imagePath, templates[i].value);
        // Four per row: indexes 0 to 3 fill row 0, and 4 and 5 start row 1.
        grid->addWidget(button, i / 4, i % 4);
    }
    return group;
}

VEXViewerCountTemplateListPropertyModel *VEXViewerCountTemplateListPropertyModel::instance()
{
    static VEXViewerCountTemplateListPropertyModel model;
    return &model;
}

void VEXViewerCountTemplateListPropertyModel::doInit()
{
    // Values start at 0 but file numbers at 1, padded to two digits: value 0 uses template-01.png
    // and value 5 uses template-06.png.
    for (int i = 0; i < 6; ++i)
        templates.append({i, QString(":/viewer-count/resource/images/template-%1.png").arg(i + 1, 2, 10, QChar('0')),
                          QString(), QString()});
    state = 2;
    // Runs before getButtons returns, so the first caller gets its result within its own call.
    invokeResults();
}
