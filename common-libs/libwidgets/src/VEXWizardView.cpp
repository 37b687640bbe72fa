/*
 * Embeds a QWizard in the content area of a dialog and lets the outer view decide the page flow.
 * The inner wizard's overrides call the view's methods, and those by default call back into the
 * wizard's base functions.
 */
#include "VEXWizardView.h"

#include <QHBoxLayout>

VEXWizardImpl::VEXWizardImpl(VEXWizardView *view, QWidget *parent) : QWizard(parent), m_view(view) {}

void VEXWizardImpl::done(int result)
{
    m_view->done(result);
}

bool VEXWizardImpl::validateCurrentPage()
{
    return m_view->validateCurrentPage();
}

int VEXWizardImpl::nextId() const
{
    return m_view->nextId();
}

VEXWizardView::VEXWizardView(QWidget *parent) : VEXDialogView(parent, Qt::WindowFlags(), NoCreateWinId)
{
    m_wizard = new VEXWizardImpl(this, content());
    // QWizard is a QDialog and would open as its own window; clearing the flags lets the layout
    // hold it as an ordinary child.
    m_wizard->setWindowFlags(Qt::WindowFlags());
    auto *layout = new QHBoxLayout(content());
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wizard);
    connect(m_wizard, &QWizard::currentIdChanged, this, &VEXWizardView::currentIdChanged);
    connect(m_wizard, &QWizard::helpRequested, this, &VEXWizardView::helpRequested);
    connect(m_wizard, &QWizard::customButtonClicked, this, &VEXWizardView::customButtonClicked);
    connect(m_wizard, &QWizard::pageAdded, this, &VEXWizardView::pageAdded);
    connect(m_wizard, &QWizard::pageRemoved, this, &VEXWizardView::pageRemoved);
}

bool VEXWizardView::validateCurrentPage()
{
    // Calling m_wizard->validateCurrentPage() here would come straight back to this method and
    // recurse without end; nextId() and done() follow the same rule.
    return m_wizard->baseValidateCurrentPage();
}

int VEXWizardView::nextId() const
{
    return m_wizard->baseNextId();
}

void VEXWizardView::done(int result)
{
    m_wizard->baseDone(result);
    VEXDialogView::done(result);
}
