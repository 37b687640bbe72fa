/*
 * Receives librir's source events and the user's clicks and applies them to a list of rows.
 * Private static callbacks take the raw signal data with an untyped context pointer, while the
 * public slots take a source reference to add or remove a row. The rows sit in one vector, and the
 * widgets around them in a separate form object that the window owns.
 */
#pragma once
// The advanced audio properties window: one RIRAdvAudioCtrl row per listed
// audio source, kept in name order, with the active-only and percent
// switches. The list follows librir's global source signals.
#include <VEXDialogView.h>
#include <rir-metatypes.h>

#include <rir/rir.hpp>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class RIRAdvAudioCtrl;
class VEXCheckBox;

// The window's form, built on the dialog's content widget.
class Ui_RIRAdvAudio
{
public:
    // These pointers do not own their widgets, so deleting the form deletes none of them.
    QGridLayout *gridLayout = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *mainLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *label_7 = nullptr;
    QWidget *widget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label_9 = nullptr;
    VEXCheckBox *usePercent = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_5 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    VEXCheckBox *activeOnly = nullptr;
    QPushButton *closeButton = nullptr;

    void setupUi(QWidget *RIRAdvAudio);
    void retranslateUi(QWidget *RIRAdvAudio);
};

// Scans from the front and inserts before the first element whose name sorts after the new one, so
// the vector must already be in order. Equal names keep their order of arrival: a second "Mic" put
// into Desktop, Mic, Music lands at index 2. The name is read once here, so a control renamed
// later has to be taken out and inserted again.
template <typename QObjectPtr> void InsertQObjectByName(std::vector<QObjectPtr> &controls, QObjectPtr control)
{
    const QString name = control->objectName();
    auto it = controls.begin();
    for (; it != controls.end(); ++it)
        if (name.localeAwareCompare((*it)->objectName()) < 0)
            break;
    controls.insert(it, control);
}

class RIRBasicAdvAudio : public VEXDialogView
{
    Q_OBJECT
public:
    explicit RIRBasicAdvAudio(QWidget *parent);
    ~RIRBasicAdvAudio() override;

    void SetShowInactive(bool show);
    void SetIconsVisible(bool visible);
    bool ShowsInactive() const { return showInactive; }
    // Returns a live reference, so iterators taken from it become invalid when a row is inserted.
    const std::vector<RIRAdvAudioCtrl *> &rows() const { return controls; }
    Ui_RIRAdvAudio *form() const { return ui.get(); }

    static bool EnumSources(void *param, rir_source_t *source);

public slots:
    void SourceAdded(RIRSource source);
    void SourceRemoved(RIRSource source);
    void on_usePercent_toggled(bool checked);
    void on_activeOnly_toggled(bool checked);
    void on_closeButton_clicked();

private:
    static void RIRSourceAdded(void *param, calldata_t *calldata);
    static void RIRSourceRemoved(void *param, calldata_t *calldata);
    static void RIRSourceActivated(void *param, calldata_t *calldata);

    void AddAudioSource(rir_source_t *source);
    void connectActiveOnlySignals();

    std::vector<RIRSignal> sigs;
    bool showInactive = false;
    bool showVisible = false;
    std::vector<RIRAdvAudioCtrl *> controls;
    std::unique_ptr<Ui_RIRAdvAudio> ui;
};
