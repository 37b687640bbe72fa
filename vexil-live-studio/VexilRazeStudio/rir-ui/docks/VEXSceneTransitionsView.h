#pragma once
// The frameless window in which the user picks the program's scene transition and its
// duration, adds, renames and removes configurable transitions and opens their properties
// (main thread). Its combo box holds every transition of the collection: the item's text
// is the name, its data the transition source, which the combo keeps alive. Setting a
// transition makes it librir's output source of channel 0.
#include <VEXDialogView.h>

#include <rir/rir.hpp>

#include <QList>

namespace Ui {
class VEXSceneTransitionsView;
}
class QComboBox;
class QSpinBox;

using TransitionLoadCallback = void (*)(void *param, rir_source_t *transition);

class VEXSceneTransitionsView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXSceneTransitionsView(QWidget *parent = nullptr);
    ~VEXSceneTransitionsView() override;

    void InitLoadTransition(rir_data_array_t *transitions, rir_source_t *fallback, int duration,
                            const QString &currentName, TransitionLoadCallback callback, void *param);
    void LoadTransitions(rir_data_array_t *transitions, TransitionLoadCallback callback, void *param);
    rir_source_t *FindTransition(const char *name);
    void SetTransitionDurationValue(int value);
    void SetTransition(RIRSource transition);
    void InitTransition(rir_source_t *transition);
    RIRSource GetCurrentTransition() const;
    RIRSource GetTransitionByIndex(int index) const;
    rir_data_array_t *SaveTransitions();
    void ClearTransition() const;
    void AddTransitionsItem(const QList<RIRSource> &transitions) const;
    QComboBox *GetTransitionCombobox() const;
    QSpinBox *GetTransitionDuration() const;
    int GetTransitionComboBoxCount() const;
    int GetTransitionDurationValue() const;
    void EnableTransitionWidgets(bool enable) const;

public slots:
    void AddTransition();
    void RenameTransition();
    void on_transitions_currentIndexChanged(int index);
    void on_transitionAdd_clicked();
    void on_transitionRemove_clicked();
    void on_transitionProps_clicked();
    void on_transitionDuration_valueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int FindItem(rir_source_t *transition) const;
    void AppendItem(rir_source_t *transition, const QString &name) const;
    // Empty or taken names are refused with a warning; false when the user cancels.
    bool AskName(const QString &initial, QString &name, rir_source_t *renamed);

    Ui::VEXSceneTransitionsView *ui;
};
