#pragma once
// The modal dialog in which the user picks the kind of a new source: general kinds
// on the left, the product's kinds in the middle, and a description pane with the
// chosen kind's name, text and illustration. It only answers the chosen kind's id.
#include <VEXDialogView.h>

#include <QButtonGroup>
#include <QMovie>
#include <QStringList>

class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class VEXApngLabel;

class VEXAddSourceView : public VEXDialogView
{
    Q_OBJECT

public:
    explicit VEXAddSourceView(QWidget *parent);
    ~VEXAddSourceView() override;

    QString selectSourceId() const;
    // The address of the guide link, as the pane opens it.
    QString sourceLinkUrl() const { return sourceLink; }

    void sourceItemChanged(QAbstractButton *button);
    void okHandler();
    void openSourceLink();

private:
    void buildForm();
    QFrame *buildColumn(const char *frame, const char *title, const char *area, const char *content, const char *layout,
                        QLabel *&titleLabel, QScrollArea *&scroll, QVBoxLayout *&entries);
    void initSourceItems();
    void setSourceDesc(QAbstractButton *button);
    void setLangShort();
    void calculateDescHeight(QLabel *label);
    void showStillPicture(const QString &path, const QSize &size, const QString &extension);
    void pointAgainAfterScroll(QScrollArea *area);

    QButtonGroup buttonGroup;
    QMovie movie;
    QStringList imageLanguages;
    QString langShort;
    QString sourceLink;

    QScrollArea *scrollArea = nullptr;
    QScrollArea *scrollArea2 = nullptr;
    QVBoxLayout *baseLayout = nullptr;
    QVBoxLayout *vexilLayout = nullptr;
    QVBoxLayout *descLayout = nullptr;
    QLabel *labelBaseTitle = nullptr;
    QLabel *labelVexilTitle = nullptr;
    QLabel *labelDescTitle = nullptr;
    QLabel *labelDescContent = nullptr;
    QToolButton *buttonTip = nullptr;
    QLabel *labelDescPic = nullptr;
    VEXApngLabel *labelDescGif = nullptr;
    QPushButton *buttonOK = nullptr;
    QPushButton *buttonCancel = nullptr;
    QFrame *frameBase = nullptr;
};
