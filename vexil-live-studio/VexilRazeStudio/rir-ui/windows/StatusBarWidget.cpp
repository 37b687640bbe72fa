/*
 * Builds the status bar's content from its generated form.
 */
#include "StatusBarWidget.h"

#include "ui_StatusBarWidget.h"

StatusBarWidget::StatusBarWidget(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::StatusBarWidget>())
{
    ui->setupUi(this);
}

// Defined here because unique_ptr needs the form's complete type.
StatusBarWidget::~StatusBarWidget() = default;
