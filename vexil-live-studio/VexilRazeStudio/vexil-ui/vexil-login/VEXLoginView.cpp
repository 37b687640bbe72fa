#include "VEXLoginView.h"

#include "LoginBackgroundView.h"
#include "LoginWithEmailView.h"
#include "SignupWithEmailView.h"
#include "vexil-login-log.h"

#include <QDialog>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

VEXLoginView::VEXLoginView(QWidget *parent) : QWidget(parent)
{
    initUi();
}

VEXLoginView::~VEXLoginView() = default;

void VEXLoginView::initUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXLoginView"));
    resize(696, 564);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    // Each page joins the stack before the next is built: the sign-up page finds the
    // platform page through it.
    m_background = new LoginBackgroundView(m_stack, QString(), nullptr);
    m_stack->addWidget(m_background);
    m_email = new LoginWithEmailView(m_stack, nullptr);
    m_stack->addWidget(m_email);
    m_signup = new SignupWithEmailView(m_stack, nullptr);
    m_stack->addWidget(m_signup);
    m_stack->setCurrentWidget(m_background);

    auto *quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &VEXLoginView::macQuitWithCommand_Q, Qt::SingleShotConnection);
}

void VEXLoginView::macQuitWithCommand_Q()
{
    VEX_LOG_DEBUG(LOGIN_PAGE_MODULE, "macQuitWithCommand_Q invoked");
    for (QWidget *widget = this; widget; widget = widget->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget)) {
            dialog->done(0);
            return;
        }
    }
}
