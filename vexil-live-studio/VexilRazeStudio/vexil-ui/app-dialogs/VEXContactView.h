#pragma once
// The contact-us dialog: inquiry type, reply address, message with an
// optional protected error prefix, up to four attachments; sending uploads
// them with a diagnostic file written for the send (VEXContactView-userinfo.cpp).
#include <VEXDialogView.h>

#include <QFileInfo>
#include <QList>
#include <QPointer>

#include <fstream>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTemporaryDir;
class QTextEdit;
class QWidget;
class VEXFileButton;
class VEXLoadingEvent;
class VEXRadioButton;
class VEXRadioButtonGroup;
struct rir_scene;
struct rir_scene_item;

namespace vex::contact {
bool checkMailValid(const QString &email);
bool checkMessageValid(const QString &message);
bool checkFileFormatValid(const QFileInfo &file);
constexpr qint64 kMaxFileBytes = 10 * 1024 * 1024;
constexpr qint64 kMaxTotalBytes = 20 * 1024 * 1024;
constexpr int kMaxFiles = 4;
constexpr int kMaxMessageLength = 5000;
} // namespace vex::contact

class VEXContactView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXContactView(const QString &errorText = {}, const QString &otherText = {}, QWidget *parent = nullptr);
    ~VEXContactView() override;

    // Writes the diagnostic file in a folder of its own under the temporary
    // folder; its path, or empty when it could not be written. The folder goes
    // with the next write or the dialog.
    QString WriteUserDetailInfo() const;

    // Adds files as the picker would hand them over; the tip line tells of problems.
    void addFiles(const QStringList &paths);
    QList<QFileInfo> attachments() const { return files; }
    QString tipText() const;
    bool sendEnabled() const;
    // The result of the last upload (0 before any).
    int lastResult() const { return uploadResult; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void deleteItem(int index);

private slots:
    void on_fileButton_clicked();
    void on_sendButton_clicked();
    void on_cancelButton_clicked();
    void on_textEdit_textChanged();
    void on_emailLineEdit_editingFinished();
    void on_emailLineEdit_textChanged(const QString &text);

private:
    void buildForm();
    void fitIdentification();
    void setupErrorMessageTextEdit();
    void updateSendButtonState();
    void updateItems(double ratio);
    void showLoading(QWidget *parent);
    void hideLoading();

    void writeVexilVersionInfo(std::ofstream &out) const;
    void writeCurrentSceneInfo(std::ofstream &out) const;
    void writeDefaultAudioMixerInfo(std::ofstream &out) const;
    void writeAudioMonitorDeviceInfo(std::ofstream &out) const;

    QList<QFileInfo> files;
    QString lastFolder;
    QString prefix;
    QString errorText;
    QString otherText;
    int uploadResult = 0;
    mutable std::unique_ptr<QTemporaryDir> infoFolder;

    VEXRadioButtonGroup *typeGroup = nullptr;
    VEXLoadingEvent *spinner = nullptr;
    QWidget *loadingOverlay = nullptr;
    QPointer<QWidget> loadingParent;

    QLabel *contactTitleLabel = nullptr;
    QLabel *identificationLabel = nullptr;
    QLineEdit *emailLineEdit = nullptr;
    QLabel *emailTipLabel = nullptr;
    VEXFileButton *fileButton = nullptr;
    QWidget *typesWidget = nullptr;
    QWidget *textBackWidget = nullptr;
    QTextEdit *textEdit = nullptr;
    QListWidget *tagListWidget = nullptr;
    QLabel *inquryTipLabel = nullptr;
    QPushButton *sendButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
