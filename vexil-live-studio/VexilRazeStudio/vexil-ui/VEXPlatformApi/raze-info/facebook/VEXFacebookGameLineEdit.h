#pragma once
// The game search box of the Facebook live information: every edit of a
// non-empty text asks for a search, an emptied text says so; a clear and a
// search button sit inside it on the right.
#include <VEXEdits.h>

class QPushButton;

class VEXFacebookGameLineEdit : public VEXLineEdit
{
    Q_OBJECT
public:
    explicit VEXFacebookGameLineEdit(QWidget *parent = nullptr);
    ~VEXFacebookGameLineEdit() override;

    QPushButton *clearButton() const { return m_clear; }
    QPushButton *searchButton() const { return m_search; }

signals:
    void searchKeyword(const QString &keyword);
    void clearText();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextChanged(const QString &text);

    QPushButton *m_clear = nullptr;
    QPushButton *m_search = nullptr;
};
