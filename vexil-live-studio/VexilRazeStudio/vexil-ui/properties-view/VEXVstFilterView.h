#pragma once
// The audio plug-in filter's form: the installed plug-ins to choose from, the
// filter's report on the chosen one, its window and the open-when-active choice.
#include <rir/rir.hpp>

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class VEXCheckBox;
class VScrollArea;
class VEXLoadingEvent;

class ComboBoxWithIcon : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBoxWithIcon(QWidget *parent = nullptr);
    void showIcon();
    void hideIcon();
    bool iconShown() const;

private:
    QLabel *icon = nullptr;
};

struct Ui_VEXVstFilterView
{
    VScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QLabel *label_vst_list = nullptr;
    ComboBoxWithIcon *comboBox_vst_list = nullptr;
    QFrame *frame = nullptr;
    QLabel *label_loading = nullptr;
    QLabel *label_vst_tips = nullptr;
    QPushButton *btn_vst_interface = nullptr;
    VEXCheckBox *checkBox_open_when_activate = nullptr;
    void setupUi(QWidget *view);
};

class VEXVstFilterView : public QWidget
{
    Q_OBJECT
public:
    VEXVstFilterView(RIRData settings, RIRSource filter, QWidget *parent = nullptr);
    ~VEXVstFilterView() override;

    Q_INVOKABLE void resetProperties();
    Ui_VEXVstFilterView *form() const { return ui.get(); }
    bool loadingShown() const;
    // The folders searched for plug-ins, in order.
    static QStringList pluginFolders();

public slots:
    void selectVstPlugin(int index);
    void onOpenVstInterface();
    void onOpenWhenActiveClicked(bool trigger);
    void onShowScrollBar(bool show);
    void handleVstStateChange(const QString &path, int state, quint64 source);

private:
    static void onVstStateChanged(void *data, calldata_t *params);
    void initProperties();
    void fill_out_plugins();
    void resetUi();
    void updateVstState(const QString &path, int state);
    void updateTipsState(const QString &text, bool warning);
    void setLoadingVisible(bool visible);

    std::unique_ptr<Ui_VEXVstFilterView> ui;
    RIRData settings;
    RIRSource filter;
    RIRSignal stateSignal;
    // Steps the loading label's "status" through the spinner frames.
    VEXLoadingEvent *spinner = nullptr;
};
