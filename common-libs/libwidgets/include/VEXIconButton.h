#pragma once

// A push button that paints one of eight pictures (an on and an off set), and
// the on/off switch built on it.

#include "VEXUiApp.h"

#include <QPixmap>
#include <QPushButton>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXIconButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString iconOffNormal READ iconOffNormal WRITE setIconOffNormal)
    Q_PROPERTY(QString iconOffHover READ iconOffHover WRITE setIconOffHover)
    Q_PROPERTY(QString iconOffPressed READ iconOffPressed WRITE setIconOffPressed)
    Q_PROPERTY(QString iconOffDisabled READ iconOffDisabled WRITE setIconOffDisabled)
    Q_PROPERTY(QString iconOnNormal READ iconOnNormal WRITE setIconOnNormal)
    Q_PROPERTY(QString iconOnHover READ iconOnHover WRITE setIconOnHover)
    Q_PROPERTY(QString iconOnPressed READ iconOnPressed WRITE setIconOnPressed)
    Q_PROPERTY(QString iconOnDisabled READ iconOnDisabled WRITE setIconOnDisabled)
    Q_PROPERTY(int marginLeft READ marginLeft WRITE setMarginLeft)
    Q_PROPERTY(int marginRight READ marginRight WRITE setMarginRight)
    Q_PROPERTY(int iconWidth READ iconWidth WRITE setIconWidth)
    Q_PROPERTY(int iconHeight READ iconHeight WRITE setIconHeight)
public:
    explicit VEXIconButton(QWidget *parent = nullptr);

    QString iconOffNormal() const { return m_paths[VEXUiApp::UncheckedNormal]; }
    QString iconOffHover() const { return m_paths[VEXUiApp::UncheckedHover]; }
    QString iconOffPressed() const { return m_paths[VEXUiApp::UncheckedPressed]; }
    QString iconOffDisabled() const { return m_paths[VEXUiApp::UncheckedDisabled]; }
    QString iconOnNormal() const { return m_paths[VEXUiApp::CheckedNormal]; }
    QString iconOnHover() const { return m_paths[VEXUiApp::CheckedHover]; }
    QString iconOnPressed() const { return m_paths[VEXUiApp::CheckedPressed]; }
    QString iconOnDisabled() const { return m_paths[VEXUiApp::CheckedDisabled]; }
    void setIconOffNormal(const QString &path) { setIconFile(path, VEXUiApp::UncheckedNormal); }
    void setIconOffHover(const QString &path) { setIconFile(path, VEXUiApp::UncheckedHover); }
    void setIconOffPressed(const QString &path) { setIconFile(path, VEXUiApp::UncheckedPressed); }
    void setIconOffDisabled(const QString &path) { setIconFile(path, VEXUiApp::UncheckedDisabled); }
    void setIconOnNormal(const QString &path) { setIconFile(path, VEXUiApp::CheckedNormal); }
    void setIconOnHover(const QString &path) { setIconFile(path, VEXUiApp::CheckedHover); }
    void setIconOnPressed(const QString &path) { setIconFile(path, VEXUiApp::CheckedPressed); }
    void setIconOnDisabled(const QString &path) { setIconFile(path, VEXUiApp::CheckedDisabled); }

    int marginLeft() const { return m_marginLeft; }
    int marginRight() const { return m_marginRight; }
    int iconWidth() const { return m_iconWidth; }
    int iconHeight() const { return m_iconHeight; }
    void setMarginLeft(int value);
    void setMarginRight(int value);
    void setIconWidth(int value) { m_iconWidth = value; }
    void setIconHeight(int value) { m_iconHeight = value; }

    void setIconFile(const QString &path, VEXUiApp::Icon icon);
    // The state index the next paint uses (VEXUiApp::Icon values).
    int iconIndex() const { return m_iconIndex; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Draws the picture as the icon button does (scaled into the margins).
    void drawPicture(const QPixmap &pixmap);

private:
    int m_iconWidth = 22;
    int m_iconHeight = 22;
    int m_iconIndex = VEXUiApp::UncheckedNormal;
    bool m_hovered = false;
    int m_marginLeft = 1;
    int m_marginRight = 1;
    QString m_paths[VEXUiApp::IconCount];
    QPixmap m_pixmaps[VEXUiApp::IconCount];
};

class VEXSwitchButton : public VEXIconButton
{
    Q_OBJECT
public:
    explicit VEXSwitchButton(QWidget *parent = nullptr);

    void setChecked(bool value);
    bool isChecked() const { return m_checked; }

signals:
    void stateChanged(int state);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
    int m_state = 0;
};

VEX_WIDGETS_END_EXPORTS
