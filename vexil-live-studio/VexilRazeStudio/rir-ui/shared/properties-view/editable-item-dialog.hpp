#pragma once
// The small dialog that adds or edits one entry of an editable list.
#include <VEXDialogView.h>

class VEXLineEdit;

class EditableItemDialog : public VEXDialogView
{
public:
    EditableItemDialog(QWidget *parent, const QString &text, bool browse, const char *filter = nullptr,
                       const char *defaultPath = nullptr);

    QString GetText() const;
    void BrowseClicked();

private:
    VEXLineEdit *edit;
    QString filter;
    QString defaultPath;
};
