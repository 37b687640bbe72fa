// One label width per page, so that the fields of every form of a page start
// at the same position.
#include "RIRBasicSettings.h"
#include "ui_RIRBasicSettings.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>
#include <iterator>

using namespace vex::settings;

namespace {

// Labels outside the page's forms that line up with them.
constexpr const char *kAdvancedExtraLabels[] = {"label_7",  "label_57", "label_21",
                                                "label_17", "label_56", "bindToIPLabel"};
// These are Qt object names, so renaming a label in the form means changing it here too.
constexpr const char *kGeneralExtraLabels[] = {"label_9", "label_10", "label_64"};

// A name without a matching label on the page is passed over.
void appendNamedLabels(QWidget *page, const char *const *names, size_t count, QList<QLabel *> &labels)
{
    for (size_t i = 0; i < count; ++i) {
        if (auto *label = page->findChild<QLabel *>(QLatin1String(names[i])))
            labels.append(label);
    }
}

} // namespace

// Rows without a label item, such as spanning ones, and rows whose label cell holds another kind
// of widget are left out.
QList<QLabel *> RIRBasicSettings::getLabelsFromForm(const QFormLayout *form)
{
    QList<QLabel *> labels;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
        if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
            labels.append(label);
    }
    return labels;
}

void RIRBasicSettings::alignLabels(QWidget *page)
{
    if (!page)
        return;
    QList<QLabel *> labels;
    for (QFormLayout *form : page->findChildren<QFormLayout *>()) {
        form->setLabelAlignment(Qt::AlignLeft);
        labels.append(getLabelsFromForm(form));
    }
    // Added before the measuring, so these labels count towards the width. Those of the general
    // page come after it because that page uses a fixed width.
    if (page == ui->advancedPage)
        appendNamedLabels(page, kAdvancedExtraLabels, std::size(kAdvancedExtraLabels), labels);

    int width = 0;
    // Measures each text on one line in the label's own font, so texts and fonts must be set
    // before this runs.
    for (const QLabel *label : labels)
        width = std::max(width, QFontMetrics(label->font()).horizontalAdvance(label->text()));

    if (page == ui->generalPage && generalPageUi) {
        appendNamedLabels(page, kGeneralExtraLabels, std::size(kGeneralExtraLabels), labels);
        width = kGeneralLabelWidth;
    }

    // The widest text sets the width up to the limit, and longer labels wrap. Setting the sheet
    // replaces one a label already had.
    const QString style = QStringLiteral("min-width: %1").arg(std::min(width, kMaxLabelWidth));
    for (QLabel *label : labels) {
        label->setWordWrap(true);
        label->setStyleSheet(style);
    }
}

void RIRBasicSettings::alignOutputPageLabels()
{
    alignLabels(ui->outputPage);
}
