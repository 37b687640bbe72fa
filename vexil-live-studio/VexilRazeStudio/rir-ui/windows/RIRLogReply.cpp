#include "RIRLogReply.h"

#include <rir-app-text.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}
} // namespace

RIRLogReply::RIRLogReply(QWidget *parent, const QString &url, bool crash) : QDialog(parent), crash(crash)
{
    setObjectName(QStringLiteral("RIRLogReply"));
    setWindowTitle(text(crash ? "LogReturnDialog.CrashLog" : "LogReturnDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("LogReturnDialog.Description"), this));
    auto *row = new QHBoxLayout();
    urlEdit = new QLineEdit(url, this);
    urlEdit->setObjectName(QStringLiteral("urlEdit"));
    urlEdit->setReadOnly(true);
    row->addWidget(urlEdit);
    auto *copy = new QPushButton(text("LogReturnDialog.CopyURL"), this);
    copy->setObjectName(QStringLiteral("copyURL"));
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(urlEdit->text()); });
    row->addWidget(copy);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString RIRLogReply::Url() const
{
    return urlEdit->text();
}
