/*
 * Keeps the two inner buttons and the two search signals in step with the text. Typing and the
 * clear button alike go through textChanged into onTextChanged, which decides between
 * searchKeyword and clearText. Focus changes only swap the search icon.
 */
#include "VEXFacebookGameLineEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

VEXFacebookGameLineEdit::VEXFacebookGameLineEdit(QWidget *parent) : VEXLineEdit(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXFacebookGameLineEdit"));
    resize(525, 61);
    setWindowTitle(QStringLiteral("Frame"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(460, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("pushButtonClear"));
    m_clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_clear->setFixedSize(16, 16);
    layout->addWidget(m_clear);
    layout->addItem(new QSpacerItem(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_search = new QPushButton(this);
    m_search->setObjectName(QStringLiteral("searchButton"));
    m_search->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_search->setFixedSize(22, 22);
    layout->addWidget(m_search);
    layout->addItem(new QSpacerItem(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    m_clear->setCursor(Qt::ArrowCursor);
    // Without focus of their own, the buttons leave it in the edit when clicked, so a click causes
    // no focusOutEvent and VEXRazeInfoFacebook::onFocusChanged has no reason to hide the
    // suggestions.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_search->setFocusPolicy(Qt::NoFocus);
    m_clear->setVisible(!text().isEmpty());
    connect(this, &QLineEdit::textChanged, this, &VEXFacebookGameLineEdit::onTextChanged);
    // Emptying the text fires textChanged, so onTextChanged hides this button and emits clearText;
    // nothing more is needed here.
    connect(m_clear, &QPushButton::clicked, this, [this] { VEXLineEdit::setText(QString()); });
}

VEXFacebookGameLineEdit::~VEXFacebookGameLineEdit() = default;

void VEXFacebookGameLineEdit::onTextChanged(const QString &text)
{
    if (!text.isEmpty()) {
        m_clear->show();
        emit searchKeyword(text);
        return;
    }
    m_clear->hide();
    // The text is already empty at this point, so this does not lead to a second textChanged.
    clear();
    emit clearText();
}

void VEXFacebookGameLineEdit::focusInEvent(QFocusEvent *event)
{
    m_search->setStyleSheet(
        QStringLiteral("image: url(:/channels/resource/images/orbinshopping/btn-search-on-normal.svg);"));
    VEXLineEdit::focusInEvent(event);
}

void VEXFacebookGameLineEdit::focusOutEvent(QFocusEvent *event)
{
    m_search->setStyleSheet(
        QStringLiteral("image: url(:/channels/resource/images/orbinshopping/btn-search-normal.svg);"));
    VEXLineEdit::focusOutEvent(event);
}
