#pragma once
// One platform row of the resolution guide: icon, recommended resolution with
// its apply button, and the description in the interface language with an
// optional bitrate help link (main thread).
#include <QFrame>
#include <QMap>
#include <QVariant>

class ComplexHeaderIcon;
class QLabel;
class QPushButton;

class ResolutionGuideItem : public QFrame
{
    Q_OBJECT
public:
    explicit ResolutionGuideItem(QWidget *parent = nullptr);

    // Fills the row from a guide entry; call once.
    void initialize(const QMap<QString, QVariant> &entry);
    // Enables the resolution text and the apply button; the link stays usable.
    void setLinkEnanled(bool enabled);

    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    ComplexHeaderIcon *icon() const { return m_icon; }
    // The row's columns, where the page's header captions stand above them.
    QWidget *middleColumn() const { return m_middleFrame; }
    QWidget *descriptionColumn() const { return m_descriptionFrame; }

signals:
    void sigResolutionSelected(const QString &selection);

public slots:
    void onLinkSelected();

protected:
    void changeEvent(QEvent *event) override;

private:
    QFrame *m_middleFrame = nullptr;
    ComplexHeaderIcon *m_icon = nullptr;
    QLabel *m_resolutionLabel = nullptr;
    QPushButton *m_applyButton = nullptr;
    QFrame *m_descriptionFrame = nullptr;
    QMap<QString, QVariant> m_entry;
    QLabel *m_descriptionLabel = nullptr;
};
