#pragma once
// The context bar's toolbars (main thread). SourceToolbar binds a toolbar to one source by a
// weak reference, keeps the source's property set and records each change made through a
// toolbar as one undo entry; the combo toolbars edit one list property of a capture source;
// DeviceCaptureToolbar only switches a capture device on and off.
#include <rir/rir-properties.h>
#include <rir/rir.hpp>

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>
#include <string>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class SourceToolbar : public QWidget
{
    Q_OBJECT
public:
    SourceToolbar(QWidget *parent, RIRSource source);
    ~SourceToolbar() override;

    // A strong reference to the source, or none once it is gone.
    RIRSource GetSource() const { return RIRGetStrongRef(weakSource); }
    rir_properties_t *Properties() const { return props; }

public slots:
    virtual void Update() {}

protected:
    void SaveOldProperties(rir_source_t *source);
    void SetUndoProperties(rir_source_t *source, bool repeatable = false);

    RIRWeakSource weakSource;
    rir_properties_t *props = nullptr;
    RIRData oldData;
};

// The form shared by the capture toolbars: a label, the combo "device" and "activateButton".
struct Ui_DeviceSelectToolbar
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *deviceLabel = nullptr;
    QComboBox *device = nullptr;
    QPushButton *activateButton = nullptr;
    void setupUi(QWidget *toolbar);
};

int FillPropertyCombo(QComboBox *combo, rir_property_t *property, const std::string &current, bool isInt);
void UpdateSourceComboToolbarProperties(QComboBox *combo, RIRSource source, rir_properties_t *props,
                                        const char *propName, bool isInt);
void UpdateSourceComboToolbarValue(QComboBox *combo, RIRSource source, int index, const char *propName, bool isInt);

class ComboSelectToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    ComboSelectToolbar(QWidget *parent, RIRSource source);
    ~ComboSelectToolbar() override;
    virtual void Init();
    Ui_DeviceSelectToolbar *Form() const { return ui.get(); }

public slots:
    void on_device_currentIndexChanged(int index);

protected:
    // Removes the activate button and, when the module is loaded, sets the label and property.
    bool InitKind(const char *module, const char *labelKey, const char *propName, bool isInt);

    std::unique_ptr<Ui_DeviceSelectToolbar> ui;
    const char *prop_name = nullptr;
    bool is_int = false;
};

class AudioCaptureToolbar : public ComboSelectToolbar
{
    Q_OBJECT
public:
    using ComboSelectToolbar::ComboSelectToolbar;
    void Init() override;
};

class WindowCaptureToolbar : public ComboSelectToolbar
{
    Q_OBJECT
public:
    using ComboSelectToolbar::ComboSelectToolbar;
    void Init() override;
};

class ApplicationAudioCaptureToolbar : public ComboSelectToolbar
{
    Q_OBJECT
public:
    using ComboSelectToolbar::ComboSelectToolbar;
    void Init() override;
};

class DisplayCaptureToolbar : public ComboSelectToolbar
{
    Q_OBJECT
public:
    using ComboSelectToolbar::ComboSelectToolbar;
    void Init() override;
};

class DeviceCaptureToolbar : public QWidget
{
    Q_OBJECT
public:
    DeviceCaptureToolbar(QWidget *parent, RIRSource source);
    ~DeviceCaptureToolbar() override;
    Ui_DeviceSelectToolbar *Form() const { return ui.get(); }

public slots:
    void on_activateButton_clicked();

private:
    RIRWeakSource weakSource;
    std::unique_ptr<Ui_DeviceSelectToolbar> ui;
    const char *activateText = nullptr;
    const char *deactivateText = nullptr;
    bool active = false;
};

// Per-type toolbars of browser, game capture, image, colour and text sources.
class BrowserToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    BrowserToolbar(QWidget *parent, RIRSource source);
    QPushButton *RefreshButton() const { return refresh; }

public slots:
    void on_refresh_clicked();

private:
    QPushButton *refresh = nullptr;
};

class GameCaptureToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    GameCaptureToolbar(QWidget *parent, RIRSource source);
    QComboBox *ModeCombo() const { return mode; }
    QComboBox *WindowCombo() const { return window; }
    QLabel *WindowLabel() const { return windowLabel; }

public slots:
    void on_mode_currentIndexChanged(int index);
    void on_window_currentIndexChanged(int index);

private:
    void UpdateWindowVisibility();
    QLabel *modeLabel = nullptr;
    QComboBox *mode = nullptr;
    QLabel *windowLabel = nullptr;
    QComboBox *window = nullptr;
};

class ImageSourceToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    ImageSourceToolbar(QWidget *parent, RIRSource source);
    QLineEdit *PathField() const { return path; }
    // The whole path of the image's file; the field may show it elided.
    QString FilePath() const { return fullPath; }

public slots:
    void on_browse_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPath(const QString &file);
    void ElidePath();
    QString fullPath;
    QLabel *pathLabel = nullptr;
    QLineEdit *path = nullptr;
    QPushButton *browse = nullptr;
};

class ColorSourceToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    ColorSourceToolbar(QWidget *parent, RIRSource source);
    QLabel *Swatch() const { return colorLabel; }
    QPushButton *ChooseButton() const { return choose; }

public slots:
    void on_choose_clicked();

private:
    void UpdateColor();
    QLabel *colorLabel = nullptr;
    QPushButton *choose = nullptr;
    QColor color;
};

class TextSourceToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    TextSourceToolbar(QWidget *parent, RIRSource source);
    QLineEdit *TextField() const { return text; }
    QFrame *EmptySpace() const { return emptySpace; }

public slots:
    void on_selectFont_clicked();
    void on_selectColor_clicked();
    void on_text_textChanged();

private:
    QPushButton *selectFont = nullptr;
    QPushButton *selectColor = nullptr;
    QFrame *emptySpace = nullptr;
    QLineEdit *text = nullptr;
    QFont font;
    QColor color;
};

// Source colour values hold red in the lowest byte, then green, blue and alpha.
QColor ColorFromSetting(long long value);
uint32_t ColorToSetting(const QColor &color);
