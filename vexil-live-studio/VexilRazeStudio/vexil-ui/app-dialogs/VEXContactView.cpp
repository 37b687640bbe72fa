#include "VEXContactView.h"

#include "VEXContactAttachments.h"
#include "app-dialogs-constants.h"
#include "app-dialogs-log.h"

#include <RIRApp.h>
#include <main-window-text.h>

#include <VEXAlertView.h>
#include <FlowLayout.h>
#include <VEXCopyLabel.h>
#include <VEXLoadingEvent.h>
#include <VEXRadioButton.h>
#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace cfg = vex::config::appdialogs;

// The dialogs' style sheets live in this static library.
static void initAppDialogsResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(app_dialogs);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
constexpr int kPrefixProperty = 11;
constexpr int kPrefixMarker = 111;
constexpr int kNewlineProperty = 22;
constexpr int kNewlineMarker = 222;

QString text(const char *key)
{
    return QCoreApplication::translate("VEXContactView", key);
}

void logAction(const char *action)
{
    const vex_log_fields_t fields = {{"contactus-action", action}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_CONTACTUS_MODULE, fields, "Contact us user click action");
}

} // namespace

namespace vex::contact {

bool checkMailValid(const QString &email)
{
    static const QRegularExpression rule(QStringLiteral(
        R"(^[\w!#$\\%&'*+/=?`{|}~^-]+(?:\.[\w!#$\\%&'*+/=?`{|}~^-]+)*@(?:[a-zA-Z0-9-]+\.)+[a-zA-Z]{2,6}$)"));
    return rule.match(email).hasMatch();
}

bool checkMessageValid(const QString &message)
{
    static const QRegularExpression onlySymbols(QStringLiteral(
        R"(^[\s\p{P}\p{S}\x{2600}-\x{26FF}\x{2700}-\x{27BF}\x{1F300}-\x{1F5FF}\x{1F600}-\x{1F64F}\x{1F680}-\x{1F6FF})"
        R"(\x{1F900}-\x{1F9FF}\x{1FA70}-\x{1FAFF}\x{1F1E6}-\x{1F1FF}\x{FE00}-\x{FE0F}\x{200D}]+$)"));
    if (message.toUcs4().size() < 10)
        return false;
    return !onlySymbols.match(message).hasMatch();
}

bool checkFileFormatValid(const QFileInfo &file)
{
    const QString name = file.fileName();
    if (name.isEmpty())
        return false;
    const QString suffix = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), -1) : QString();
    const QString lower = suffix.toLower();
    VEX_LOG_INFO(MAIN_CONTACTUS_MODULE, "file name is %s, file suffix is %s, file suffix lower is %s",
                 qUtf8Printable(name), qUtf8Printable(suffix), qUtf8Printable(lower));
    static const QStringList allowed = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                        QStringLiteral("png"), QStringLiteral("avi"), QStringLiteral("mp4"),
                                        QStringLiteral("mpv"), QStringLiteral("mov"), QStringLiteral("txt"),
                                        QStringLiteral("zip")};
    return allowed.contains(lower);
}

} // namespace vex::contact

VEXContactView::VEXContactView(const QString &error, const QString &other, QWidget *parent)
    : VEXDialogView(parent), errorText(error), otherText(other)
{
    initAppDialogsResources();
    buildForm();
    // Escape answers as "Cancel" does.
    setEscapeCloseEnabled(true);
    spinner = new VEXLoadingEvent(this);
    typeGroup = new VEXRadioButtonGroup(this);
    const std::pair<const char *, int> types[] = {{"radioButtonTypeError", 0},
                                                  {"radioButtonTypeAdvice", 1},
                                                  {"radioButtonTypeConsult", 2},
                                                  {"radioButtonTypeOther", 4}};
    for (const auto &[name, id] : types)
        typeGroup->addButton(content()->findChild<VEXRadioButton *>(QString::fromLatin1(name)), id);
    const QStringList desktops = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    lastFolder = desktops.isEmpty() ? QDir::homePath() : desktops.first();
    setResizeEnabled(false);
    vex_add_css(this, {QStringLiteral("VEXLoadingBtn"), QStringLiteral("VEXContactView")});
    setFixedWidth(480);
    sendButton->setEnabled(false);
    tagListWidget->hide();
    fileButton->setFileButtonEnabled(true);
    sendButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    QSizePolicy keep = emailTipLabel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    emailTipLabel->setSizePolicy(keep);
    emailTipLabel->hide();
    if (config_t *global = GetGlobalConfig();
        global && config_has_user_value(global, cfg::kSectionBasicWindow, cfg::kContactEmail)) {
        const char *stored = config_get_string(global, cfg::kSectionBasicWindow, cfg::kContactEmail);
        if (stored && *stored)
            emailLineEdit->setText(QString::fromUtf8(stored));
    }

    connect(sendButton, &QPushButton::clicked, this, &VEXContactView::on_sendButton_clicked);
    connect(cancelButton, &QPushButton::clicked, this, &VEXContactView::on_cancelButton_clicked);
    connect(emailLineEdit, &QLineEdit::editingFinished, this, &VEXContactView::on_emailLineEdit_editingFinished);
    connect(emailLineEdit, &QLineEdit::textChanged, this, &VEXContactView::on_emailLineEdit_textChanged);
    connect(textEdit, &QTextEdit::textChanged, this, &VEXContactView::on_textEdit_textChanged, Qt::QueuedConnection);
    connect(fileButton, &VEXFileButton::fileSelected, this, &VEXContactView::on_fileButton_clicked);
    connect(typeGroup, &VEXRadioButtonGroup::idClicked, this, [this](int) { updateSendButtonState(); });
    setupErrorMessageTextEdit();
    setWindowTitle(text("Contact.Top.Window.Title"));
    textBackWidget->layout()->setContentsMargins(10, 6, 10, 8);
    textEdit->verticalScrollBar()->installEventFilter(this);
    typesWidget->installEventFilter(this);
    // The rows the types take at the form's fixed width count from the first show on.
    ensurePolished();
    typesWidget->setMinimumHeight(typesWidget->layout()->heightForWidth(480 - 2 * 52));
    fitIdentification();
}

void VEXContactView::fitIdentification()
{
    // A user code too long to stand beside the e-mail title at the fixed width (the local account service's
    // codes have 36 characters) was cut: it takes the row below, right-aligned and whole.
    auto *rows = findChild<QVBoxLayout *>(QStringLiteral("formRows"));
    auto *emailRow = findChild<QHBoxLayout *>(QStringLiteral("emailRow"));
    auto *emailLabel = findChild<QLabel *>(QStringLiteral("emailLabel"));
    auto *copyUserID = findChild<VEXCopyLabel *>(QStringLiteral("copyUserID"));
    if (!rows || !emailRow || !emailLabel || !copyUserID)
        return;
    const int needed = emailLabel->sizeHint().width() + identificationLabel->sizeHint().width() +
                       copyUserID->sizeHint().width() + 3 * emailRow->spacing();
    if (needed <= 480 - 2 * 52)
        return;
    emailRow->removeWidget(identificationLabel);
    emailRow->removeWidget(copyUserID);
    auto *identificationRow = new QHBoxLayout;
    identificationRow->setObjectName(QStringLiteral("identificationRow"));
    identificationRow->addStretch(1);
    identificationRow->addWidget(identificationLabel);
    identificationRow->addWidget(copyUserID);
    rows->insertLayout(rows->indexOf(emailRow) + 1, identificationRow);
}

VEXContactView::~VEXContactView() = default;

void VEXContactView::buildForm()
{
    QWidget *body = content();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topFrame = new QFrame(body);
    topFrame->setObjectName(QStringLiteral("topFrame"));
    topFrame->setFrameShape(QFrame::NoFrame);
    auto *topLayout = new QVBoxLayout(topFrame);
    topLayout->setContentsMargins(52, 38, 52, 23);
    contactTitleLabel = new QLabel(text("Contact.Top.Window.Title"), topFrame);
    contactTitleLabel->setObjectName(QStringLiteral("contactTitleLabel"));
    contactTitleLabel->setAlignment(Qt::AlignCenter);
    topLayout->addWidget(contactTitleLabel);
    column->addWidget(topFrame);

    auto *rows = new QVBoxLayout;
    rows->setObjectName(QStringLiteral("formRows"));
    rows->setContentsMargins(52, 0, 52, 42);
    rows->setSpacing(10);
    column->addLayout(rows);

    auto *emailRow = new QHBoxLayout;
    emailRow->setObjectName(QStringLiteral("emailRow"));
    auto *emailLabel = new QLabel(text("Contact.Email.Title"), body);
    emailLabel->setObjectName(QStringLiteral("emailLabel"));
    emailRow->addWidget(emailLabel);
    emailRow->addStretch(1);
    identificationLabel = new QLabel(text("Contact.Email.Report.ID.Prefix") + QLatin1Char(' '), body);
    identificationLabel->setObjectName(QStringLiteral("identificationLabel"));
    emailRow->addWidget(identificationLabel);
    QString userCode;
    vex_get_vexil_usercode_c(&userCode);
    auto *copyUserID = new VEXCopyLabel(userCode, body);
    copyUserID->setObjectName(QStringLiteral("copyUserID"));
    copyUserID->setProperty("useFor", QStringLiteral("contact"));
    emailRow->addWidget(copyUserID);
    rows->addLayout(emailRow);

    auto *emailColumn = new QVBoxLayout;
    emailColumn->setSpacing(3);
    emailColumn->setContentsMargins(0, 0, 0, 4);
    emailLineEdit = new QLineEdit(body);
    emailLineEdit->setObjectName(QStringLiteral("emailLineEdit"));
    emailLineEdit->setPlaceholderText(QStringLiteral("example@mail.com"));
    emailTipLabel = new QLabel(text("Contact.Email.Format.Error"), body);
    emailTipLabel->setObjectName(QStringLiteral("emailTipLabel"));
    emailColumn->addWidget(emailLineEdit);
    emailColumn->addWidget(emailTipLabel);
    rows->addLayout(emailColumn);

    auto *labelType = new QLabel(text("Contact.Inquiry.Type"), body);
    labelType->setObjectName(QStringLiteral("labelType"));
    rows->addWidget(labelType);
    // One row while the texts fit, more where a language's labels are long; the rows' height
    // is the form's minimum (eventFilter).
    typesWidget = new QWidget(body);
    typesWidget->setObjectName(QStringLiteral("typesWidget"));
    auto *typeFlow = new FlowLayout(typesWidget, 0, 20, 9);
    typeFlow->setItemRetainSizeWhenHidden(false);
    typeFlow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const std::pair<const char *, const char *> types[] = {{"radioButtonTypeError", "Contact.Inquiry.Type.Error"},
                                                           {"radioButtonTypeAdvice", "Contact.Inquiry.Type.Advice"},
                                                           {"radioButtonTypeConsult", "Contact.Inquiry.Type.Consult"},
                                                           {"radioButtonTypeOther", "Contact.Inquiry.Type.Other"}};
    for (const auto &[name, key] : types) {
        auto *button = new VEXRadioButton(text(key), typesWidget);
        button->setObjectName(QString::fromLatin1(name));
        typeFlow->addWidget(button);
    }
    rows->addWidget(typesWidget);
    rows->addSpacing(13);

    auto *inquiryRow = new QHBoxLayout;
    inquiryRow->setContentsMargins(0, 6, 0, 0);
    auto *inquiryLabel = new QLabel(text("Contact.Report.Question"), body);
    inquiryLabel->setObjectName(QStringLiteral("inquiryLabel"));
    inquiryLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inquiryRow->addWidget(inquiryLabel);
    inquiryRow->addStretch(1);
    fileButton = new VEXFileButton(body);
    fileButton->setObjectName(QStringLiteral("fileButton"));
    inquiryRow->addWidget(fileButton);
    rows->addLayout(inquiryRow);

    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(3);
    textBackWidget = new QWidget(body);
    textBackWidget->setObjectName(QStringLiteral("textBackWidget"));
    auto *textLayout = new QVBoxLayout(textBackWidget);
    textLayout->setSpacing(0);
    textEdit = new QTextEdit(textBackWidget);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setAcceptRichText(false);
    textEdit->setPlaceholderText(text("Contact.Report.Question.Placeholder"));
    textLayout->addWidget(textEdit);
    textColumn->addWidget(textBackWidget);
    tagListWidget = new QListWidget(body);
    tagListWidget->setObjectName(QStringLiteral("tagListWidget"));
    tagListWidget->setViewMode(QListView::IconMode);
    tagListWidget->setMovement(QListView::Static);
    tagListWidget->setWordWrap(false);
    tagListWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tagListWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tagListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textColumn->addWidget(tagListWidget);
    inquryTipLabel = new QLabel(body);
    inquryTipLabel->setObjectName(QStringLiteral("inquryTipLabel"));
    textColumn->addWidget(inquryTipLabel);
    rows->addLayout(textColumn);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    sendButton = new QPushButton(text("Contact.Report.Send"), body);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    cancelButton = new QPushButton(text("Cancel"), body);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(sendButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    rows->addLayout(buttons);
}

QString VEXContactView::tipText() const
{
    return inquryTipLabel->text();
}

bool VEXContactView::sendEnabled() const
{
    return sendButton->isEnabled();
}

void VEXContactView::setupErrorMessageTextEdit()
{
    if (errorText.isEmpty())
        return;
    const QSignalBlocker blocker(textEdit);
    prefix = errorText + QLatin1Char('\n');
    textEdit->clear();
    QTextCursor cursor(textEdit->document());
    QTextCharFormat grey;
    grey.setForeground(QColor(QStringLiteral("#bababa")));
    grey.setProperty(kPrefixProperty, kPrefixMarker);
    cursor.insertText(errorText, grey);
    QTextCharFormat white;
    white.setForeground(Qt::white);
    white.setProperty(kNewlineProperty, kNewlineMarker);
    cursor.insertText(QStringLiteral("\n"), white);
    textEdit->setFocus();
    textEdit->moveCursor(QTextCursor::End);
    updateSendButtonState();
}

static QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

void VEXContactView::on_textEdit_textChanged()
{
    if (!prefix.isEmpty()) {
        const int length = int(errorText.size());
        const QTextCharFormat last = formatAt(textEdit->document(), length - 1);
        const QTextCharFormat newline = formatAt(textEdit->document(), length);
        const bool intact = textEdit->toPlainText().startsWith(prefix) &&
                            last.property(kPrefixProperty).toInt() == kPrefixMarker &&
                            newline.property(kNewlineProperty).toInt() == kNewlineMarker;
        if (!intact) {
            const QSignalBlocker blocker(textEdit);
            textEdit->document()->undo();
        }
    }
    if (textEdit->toPlainText().size() > vex::contact::kMaxMessageLength) {
        const QSignalBlocker blocker(textEdit);
        QTextCursor cursor(textEdit->document());
        cursor.setPosition(vex::contact::kMaxMessageLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        textEdit->moveCursor(QTextCursor::End);
    }
    updateSendButtonState();
}

void VEXContactView::updateSendButtonState()
{
    if (!vex::contact::checkMailValid(emailLineEdit->text())) {
        sendButton->setEnabled(false);
        return;
    }
    if (typeGroup->checkedId() < 0)
        return;
    sendButton->setEnabled(vex::contact::checkMessageValid(textEdit->toPlainText()));
}

void VEXContactView::on_emailLineEdit_textChanged(const QString &)
{
    updateSendButtonState();
    emailTipLabel->hide();
}

void VEXContactView::on_emailLineEdit_editingFinished()
{
    emailTipLabel->setVisible(!vex::contact::checkMailValid(emailLineEdit->text()));
}

void VEXContactView::on_fileButton_clicked()
{
    VEX_UI_STEP(MAIN_CONTACTUS_MODULE, " VEXContactView fileButton Button", "Click");
    if (files.size() >= vex::contact::kMaxFiles) {
        inquryTipLabel->setText(text("Contact.File.Max.Count"));
        return;
    }
    QStringList paths;
    {
        vex::HotKeyLocker locker;
        paths =
            QFileDialog::getOpenFileNames(this, QString(), lastFolder,
                                          QStringLiteral("Image Files(*.bmp *.jpg *.gif *.png);;Video Files(*.avi "
                                                         "*.mp4 *.mpv *.mov);;Text Files(*.txt);;Zip Files(*.zip)"));
    }
    addFiles(paths);
}

void VEXContactView::addFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (files.size() >= vex::contact::kMaxFiles || paths.size() + files.size() >= vex::contact::kMaxFiles + 1) {
        inquryTipLabel->setText(text("Contact.File.Max.Count"));
        return;
    }
    qint64 total = 0;
    for (const QFileInfo &held : files)
        total += held.size();
    for (const QString &path : paths)
        total += QFileInfo(path).size();
    if (total >= vex::contact::kMaxTotalBytes) {
        inquryTipLabel->setText(text("Contact.Report.File.Max20M"));
        return;
    }
    int worst = 0;
    for (const QString &path : paths) {
        const QFileInfo file(path);
        int problem = 0;
        if (file.size() >= vex::contact::kMaxFileBytes)
            problem = 2;
        else if (vex::contact::checkFileFormatValid(file))
            files.append(file);
        else
            problem = 1;
        lastFolder = file.absolutePath();
        worst = std::max(worst, problem);
    }
    updateItems(1.0);
    tagListWidget->scrollToBottom();
    inquryTipLabel->setText(worst == 1   ? text("Contact.File.Format.Error")
                            : worst == 2 ? text("Contact.Report.File.Max10M")
                                         : QString());
}

void VEXContactView::updateItems(double ratio)
{
    tagListWidget->setVisible(!files.isEmpty());
    tagListWidget->clear();
    tagListWidget->setSpacing(7);
    for (int i = 0; i < files.size(); ++i) {
        // Built inside the list so that its name label is polished under the dialog's style
        // sheet: the name is measured in the font it is drawn in.
        auto *item = new VEXFileItemView(i, tagListWidget->viewport());
        item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(item, &VEXFileItemView::deleteItem, this, &VEXContactView::deleteItem);
        const QFontMetrics metrics(item->fileNameLabelFont());
        const QString name = files.at(i).fileName();
        const int limit = int(311 * ratio);
        item->setFileName(metrics.elidedText(name, Qt::ElideRight, limit));
        const QSize size(int(38 * ratio + std::min(metrics.horizontalAdvance(name), limit)), int(24 * ratio));
        item->setFixedSize(size);
        auto *row = new QListWidgetItem(tagListWidget);
        row->setSizeHint(size);
        tagListWidget->setItemWidget(row, item);
    }
    updateSendButtonState();
}

void VEXContactView::deleteItem(int index)
{
    VEX_UI_STEP(MAIN_CONTACTUS_MODULE, " VEXContactView deleteItem Button", "Click");
    if (index < 0 || index >= files.size())
        return;
    files.removeAt(index);
    inquryTipLabel->clear();
    updateItems(1.0);
}

void VEXContactView::showLoading(QWidget *parent)
{
    hideLoading();
    loadingParent = parent;
    loadingOverlay = new QWidget(parent);
    loadingOverlay->setObjectName(QStringLiteral("loadingBG"));
    loadingOverlay->setGeometry(QRect(QPoint(0, 0), parent->size()));
    auto *layout = new QHBoxLayout(loadingOverlay);
    auto *button = new QPushButton(loadingOverlay);
    button->setObjectName(QStringLiteral("loadingBtn"));
    layout->addWidget(button);
    loadingOverlay->show();
    spinner->startLoadingTimer(button, 100);
    parent->installEventFilter(this);
}

void VEXContactView::hideLoading()
{
    if (loadingParent)
        loadingParent->removeEventFilter(this);
    loadingParent = nullptr;
    spinner->stopLoadingTimer();
    delete loadingOverlay;
    loadingOverlay = nullptr;
}

bool VEXContactView::eventFilter(QObject *watched, QEvent *event)
{
    if (loadingOverlay && loadingParent && watched == loadingParent && event->type() == QEvent::Resize)
        loadingOverlay->setGeometry(QRect(QPoint(0, 0), loadingParent->size()));
    if (watched == typesWidget && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        const int height = typesWidget->layout()->heightForWidth(typesWidget->width());
        if (height > 0 && height != typesWidget->minimumHeight())
            typesWidget->setMinimumHeight(height);
    }
    if (watched == textEdit->verticalScrollBar()) {
        if (event->type() == QEvent::Show)
            textBackWidget->layout()->setContentsMargins(10, 6, 0, 8);
        else if (event->type() == QEvent::Hide)
            textBackWidget->layout()->setContentsMargins(10, 6, 10, 8);
    }
    return VEXDialogView::eventFilter(watched, event);
}

void VEXContactView::on_sendButton_clicked()
{
    showLoading(content());
    VEX_UI_STEP(MAIN_CONTACTUS_MODULE, " VEXContactView sendButton Button", "Click");
    logAction("send");
    const QString message = textEdit->toPlainText();
    const QString info = WriteUserDetailInfo();
    QList<QFileInfo> upload = files;
    if (!info.isEmpty())
        upload.append(QFileInfo(info));
    const QPointer<VEXContactView> self(this);
    const int result = vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE(typeGroup->checkedId()),
                                                  emailLineEdit->text(), message, upload);
    if (!self)
        return;
    uploadResult = result;
    hideLoading();
    if (!info.isEmpty())
        QFile::remove(info);
    infoFolder.reset();

    // A dialog closed while the upload ran ends as accepted with no box: its caller never reads the result.
    if (result == 1 || !isVisible()) {
        if (config_t *global = GetGlobalConfig())
            config_set_string(global, cfg::kSectionBasicWindow, cfg::kContactEmail,
                              emailLineEdit->text().toUtf8().constData());
        accept();
        return;
    }
    if (result < 2 || result > 5) {
        // No answer the form knows of: only the log tells.
        VEX_LOG_WARN(MAIN_CONTACTUS_MODULE, "vex_upload_contactus_files other error");
        return;
    }
    const char *key = result == 3   ? "Contact.Email.Format.Error"
                      : result == 4 ? "Contact.File.Format.Error"
                      : result == 5 ? "Contact.File.Max.Count"
                                    : "Contact.Check.Network.Error";
    VEXAlertView::warning(vex_get_main_view(), QTStr("Alert.Title"), text(key), QDialogButtonBox::Ok,
                          QDialogButtonBox::Ok);
}

void VEXContactView::on_cancelButton_clicked()
{
    VEX_UI_STEP(MAIN_CONTACTUS_MODULE, " VEXContactView cancelButton Button", "Click");
    logAction("cancel");
    reject();
}
