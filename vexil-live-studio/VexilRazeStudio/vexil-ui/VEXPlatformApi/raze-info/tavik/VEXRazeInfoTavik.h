#pragma once
// The Tavik live-information dialog (main thread): title, thumbnail,
// category, age limit, paid promotion, who may chat and whether clips are
// allowed. It edits a copy of the platform's selected live, hands it to the
// platform's save and closes accepted only when the save succeeded; each time
// it is shown it loads the current live from the service.
#include <VEXRazeInfoPartnerBase.h>

#include <QString>

class QLabel;
class VEXCheckBox;
class VEXLineEdit;
class VEXPlatformTavik;
class VEXRadioButton;
class VEXRadioButtonGroup;
class VEXSearchCombobox;
class VEXSelectImageButton;

class VEXRazeInfoTavik : public VEXRazeInfoPartnerBase
{
    Q_OBJECT
public:
    VEXRazeInfoTavik(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoTavik() override;

    // The thumbnail file shown (empty when none was chosen or loaded).
    QString imagePath() const;
    // Shows the image file as the thumbnail (what the picker does after a take or pick).
    void setImagePath(const QString &path);
    // Help icons below the widget whose tool tip starts with "*" show its
    // "*"-separated parts as a bullet list, as wide as the text or 0.7 of the
    // window.
    static void replaceHtmlTooltipByRecursive(QWidget *widget);

public slots:
    void okButtonClicked() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setupFirstUI();
    void refreshUI();
    void refreshThumButton();
    void doUpdateOkState() override;

    VEXPlatformTavik *m_platform = nullptr;
    VEXRadioButtonGroup *m_chatGroup = nullptr;
    bool m_imageDeleted = false;

    VEXLineEdit *m_title = nullptr;
    QLabel *m_titleLabel = nullptr;
    VEXSelectImageButton *m_thumbnail = nullptr;
    VEXSearchCombobox *m_category = nullptr;
    VEXCheckBox *m_age = nullptr;
    VEXCheckBox *m_money = nullptr;
    VEXRadioButton *m_chatAll = nullptr;
    VEXRadioButton *m_chatFollow = nullptr;
    VEXRadioButton *m_chatManager = nullptr;
    VEXRadioButton *m_clipAllow = nullptr;
    VEXRadioButton *m_clipNotAllow = nullptr;
};
