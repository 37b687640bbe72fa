/*
 * Builds a form for trying out translated alert boxes and shows the alert it describes. The
 * constructor creates the widgets, then initUi fills the three button boxes from the ButtonRole
 * enum, storing each role's value as item data. A click on the show button reads the form afresh:
 * buttonMap turns the boxes and their keys into translated captions, and the chosen message type
 * decides which alert function receives them. Nothing is kept between clicks except what the
 * widgets hold.
 */
#include "MutiLanguageTestView.h"
#include "app-dialogs-resources.h"

#include <VEXAlertView.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>

MutiLanguageTestView::MutiLanguageTestView(QWidget *parent)
    : VEXDialogView(parent, {}, VEXToplevelWidget::NoCreateWinId)
{
    vex_init_app_dialogs_resources();
    vex_add_css(this,
                {QStringLiteral("VEXLoginMainView"), QStringLiteral("VexilLoginView"), QStringLiteral("VEXEidt")});
    QWidget *form = content();
    form->setObjectName(QStringLiteral("MutiLanguageTestView"));
    auto *formLayout = new QFormLayout(form);
    formLayout->setObjectName(QStringLiteral("formLayout"));

    // Makes a caption label owned by the form. Both texts are read as Latin-1, so they should stay
    // plain ASCII.
    auto label = [form](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), form);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_messageType = new QComboBox(form);
    m_messageType->setObjectName(QStringLiteral("comboBox_message_type"));
    // on_button_show_message_clicked compares against the text "Normal", so changing or
    // translating that item here would send every alert down the error branch.
    m_messageType->addItems({QStringLiteral("Normal"), QStringLiteral("ErrorMessage")});
    formLayout->addRow(label("label", "Message Type:"), m_messageType);
    m_titleKey = new QComboBox(form);
    m_titleKey->setObjectName(QStringLiteral("comboBox_title_key"));
    // Editable, so that keys other than the two offered can be typed.
    m_titleKey->setEditable(true);
    m_titleKey->addItems({QStringLiteral("Alert.Title"), QStringLiteral("Confirm")});
    formLayout->addRow(label("label_2", "Title Key:"), m_titleKey);
    m_messageKey = new QLineEdit(form);
    m_messageKey->setObjectName(QStringLiteral("lineEdit_message_key"));
    formLayout->addRow(label("label_3", "Message Key:"), m_messageKey);

    auto *frame = new QFrame(form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *buttonsLayout = new QFormLayout(frame);
    buttonsLayout->setObjectName(QStringLiteral("formLayout_2"));
    const char *rowNames[3] = {"horizontalLayout", "horizontalLayout_2", "horizontalLayout_3"};
    const char *labelNames[3] = {"label_5", "label_6", "label_7"};
    // Object names count from 1 while the arrays count from 0: m_buttons[0] is "comboBox_button_1"
    // and sits beside "lineEdit_button_1_key".
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QComboBox(frame);
        m_buttons[i]->setObjectName(QStringLiteral("comboBox_button_%1").arg(i + 1));
        auto *row = new QHBoxLayout;
        row->setObjectName(QLatin1String(rowNames[i]));
        auto *keyLabel = new QLabel(QStringLiteral("Button Text Key:"), frame);
        keyLabel->setObjectName(QLatin1String(labelNames[i]));
        m_buttonKeys[i] = new QLineEdit(frame);
        m_buttonKeys[i]->setObjectName(QStringLiteral("lineEdit_button_%1_key").arg(i + 1));
        row->addWidget(keyLabel);
        row->addWidget(m_buttonKeys[i]);
        buttonsLayout->addRow(m_buttons[i], row);
    }
    formLayout->addRow(label("label_4", "Message Button:"), frame);

    auto *showRow = new QHBoxLayout;
    showRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    showRow->setContentsMargins(0, 20, 0, 0);
    showRow->addStretch(1);
    auto *show = new QPushButton(QStringLiteral("Show Message"), form);
    show->setObjectName(QStringLiteral("button_show_message"));
    showRow->addWidget(show);
    formLayout->addRow(showRow);
    connect(show, &QPushButton::clicked, this, &MutiLanguageTestView::on_button_show_message_clicked);

    setWindowTitle(QStringLiteral("MutiLanguage Tool"));
    setResizeEnabled(false);
    setHasMaxResButton(false);
    setHasMinButton(false);
    setWindowIcon(QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.ico")));
    addMacTopMargin();
    initSize(calcSize(QSize(600, 450)));
    resize(initialSize());
    // Needs the three button boxes created above, and must run once only, since it appends its
    // items without clearing.
    initUi();
    // A close event hides the window; a null event hides nothing, yet the answer is true as well.
    setCloseEventCallback([this](QCloseEvent *event) {
        if (event)
            hide();
        return true;
    });
}

MutiLanguageTestView::~MutiLanguageTestView() = default;

void MutiLanguageTestView::initUi()
{
    // Q_ENUM on ButtonRole makes this lookup possible. The items follow the order of declaration,
    // and the names double as fallback captions in buttonMap.
    const QMetaEnum roles = QMetaEnum::fromType<ButtonRole>();
    for (int i = 0; i < roles.keyCount(); ++i)
        for (QComboBox *box : m_buttons)
            box->addItem(QString::fromLatin1(roles.key(i)), roles.value(i));
    // Index 1 is Ok, the second enumerator, so reordering the enum changes this default. The other
    // two boxes stay at index 0, NoButton, and the form therefore starts with a single Ok button.
    m_buttons[0]->setCurrentIndex(1);
}

QMap<QDialogButtonBox::StandardButton, QString> MutiLanguageTestView::buttonMap() const
{
    // Inserted in order: a later entry of the same button replaces an earlier one.
    QMap<QDialogButtonBox::StandardButton, QString> map;
    for (int i = 0; i < 3; ++i) {
        // The cast holds because the ButtonRole values equal Qt's own: Ok is 1 << 10 = 1024 in
        // both. A box left at NoButton adds an entry under key 0, so Ok with two NoButton boxes
        // gives a map of two entries.
        const auto button = QDialogButtonBox::StandardButton(m_buttons[i]->currentData().toInt());
        const QString key = m_buttonKeys[i]->text().trimmed();
        // An empty key falls back to the role's name, such as "Ok". A key without a translation
        // comes back from tr unchanged, which makes it visible in the alert. qUtf8Printable points
        // into a temporary, so it has to stay inside the call.
        map.insert(button, tr(qUtf8Printable(key.isEmpty() ? m_buttons[i]->currentText() : key)));
    }
    return map;
}

void MutiLanguageTestView::on_button_show_message_clicked()
{
    // The values are single bits or 0, so the union is 0 exactly when all three boxes say
    // NoButton; no alert is shown then.
    int all = 0;
    for (QComboBox *box : m_buttons)
        all |= box->currentData().toInt();
    if (all == 0)
        return;
    const QMap<QDialogButtonBox::StandardButton, QString> buttons = buttonMap();
    const QString title = tr(qUtf8Printable(m_titleKey->currentText().trimmed()));
    const QString message = tr(qUtf8Printable(m_messageKey->text().trimmed()));
    if (m_messageType->currentText() == QLatin1String("Normal"))
        VEXAlertView::information(nullptr, title, message, buttons, QDialogButtonBox::NoButton);
    else
        vex_alert_error_message(nullptr, title, message, buttons, QDialogButtonBox::NoButton);
}
