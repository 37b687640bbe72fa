#pragma once
// The label of a font row: the font's name written in that font. Where the row is too narrow for the name at
// the font's size, the name is written smaller, so that it always shows whole.
#include <QFont>
#include <QLabel>

class FontNameLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FontNameLabel(QWidget *parent = nullptr);

    // Shows the name in the font, at the font's own size where the label's width holds it.
    void showName(const QFont &font, const QString &name);
    // The font asked for, before any shrinking to the width.
    QFont wantedFont() const { return wanted; }

    // Sized for the name at the wanted font; it may be given less width and then shrinks the name.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    int room() const;

    QFont wanted;
};
