#pragma once

// Qt's font picker inside the product's frameless dialog.

#include "VEXDialogView.h"

#include <QFontDialog>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXFontDialogView;

class VEXFontDialogImpl : public QFontDialog
{
public:
    VEXFontDialogImpl(VEXFontDialogView *view, const QFont &initial, QWidget *parent);
    void done(int result) override;

private:
    VEXFontDialogView *m_view;
};

class VEXFontDialogView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXFontDialogView(QWidget *parent);
    explicit VEXFontDialogView(const QFont &initial, QWidget *parent = nullptr);

    VEXFontDialogImpl *fontDialog() const { return m_fontDialog; }

    void setCurrentFont(const QFont &font);
    QFont currentFont() const;
    QFont selectedFont() const;
    void setOption(QFontDialog::FontDialogOption option, bool on = true);
    bool testOption(QFontDialog::FontDialogOption option) const;
    void setOptions(QFontDialog::FontDialogOptions options);
    QFontDialog::FontDialogOptions options() const;

    void setVisible(bool visible) override;

    static QFont getFont(bool *ok, QWidget *parent = nullptr);
    static QFont getFont(bool *ok, const QFont &initial, QWidget *parent = nullptr, const QString &title = QString(),
                         QFontDialog::FontDialogOptions options = {});

signals:
    void currentFontChanged(QFont font);
    void fontSelected(QFont font);

private:
    VEXFontDialogImpl *m_fontDialog = nullptr;
};

VEX_WIDGETS_END_EXPORTS
