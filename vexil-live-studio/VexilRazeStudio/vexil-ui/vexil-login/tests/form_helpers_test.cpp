// The login forms' checks, page switching, dialog closing and the loading spinner.
#include <LoginCommonHelpers.h>
#include <VEXLoadingEvent.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace LoginCommonHelpers;

TEST(FormHelpers, EmailAddresses)
{
    // The last label passes with two letters (cd) and fails with one (c) or seven (abcdefg). The
    // double dot before the @ and the host without a dot fail on their own, since the rest of each
    // address is well formed.
    const std::pair<const char *, bool> cases[] = {
        {"first.last+tag@mail.example.co", true},
        {"a@b.cd", true},
        {"a..b@example.com", false},
        {"user@localhost", false},
        {"user@example.c", false},
        {"user@example.abcdefg", false},
        {"", false},
    };
    // EXPECT rather than ASSERT lets the loop go on after a failed row, and the streamed text
    // names the row.
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isValidEmailByRegExp(QString::fromUtf8(text)), valid) << text;
}

TEST(FormHelpers, PasswordsHoldADigitALetterAndASymbolAndAtLeastEightCharacters)
{
    const std::pair<const char *, bool> cases[] = {
        {"abc12345!", true},
        {"abcdefgh!", false},           // no digit
        {"12345678!", false},           // no letter
        {"abc123456", false},           // no symbol
        {"a1!", false},                 // too short
        {"12,45678", true},             // the comma counts as letter and as symbol
        {"abcdefghij12345678!x", true}, // 20
        // Longer than 20 passes: the 20 caps only the matched stretch.
        {"abcdefghij12345678!xy", true},
        {"abcdefghijklmnopqrstuvwxyz12!@", true},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isValidPasswordByRegExp(QString::fromUtf8(text)), valid) << text;
}

TEST(FormHelpers, Nicknames)
{
    // The rows hold QString because the fifty-letter name is built at run time. No row is longer
    // than fifty, so the table pins no upper limit.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("..."), false},
        {QStringLiteral("a"), true},
        {QString(50, QLatin1Char('n')), true},
        {QString(), false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isValidNickNameByRegExp(text), valid) << text.toStdString();
}

TEST(FormHelpers, PagesByNameAndTheEnclosingDialog)
{
    // The dialog lives on the stack and owns the rest through Qt parents: adding the stacked
    // widget to the layout, and the pages to the stacked widget, reparents them, so the raw
    // pointers need no delete.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *stack = new QStackedWidget;
    layout->addWidget(stack);
    auto *first = new QWidget;
    first->setObjectName("firstPage");
    auto *second = new QWidget;
    second->setObjectName("secondPage");
    // The first page added becomes the current one, so asking for secondPage below is a real
    // switch.
    stack->addWidget(first);
    stack->addWidget(second);

    EXPECT_EQ(setCurrentStackWidget(stack, "secondPage"), second);
    EXPECT_EQ(stack->currentWidget(), second);
    // An unknown name gives null and must leave the page that was showing in place.
    EXPECT_EQ(setCurrentStackWidget(stack, "missing"), nullptr);
    EXPECT_EQ(stack->currentWidget(), second);
    // This lookup accepts a null stack and, unlike setCurrentStackWidget, does not switch:
    // firstPage is found while secondPage stays current.
    EXPECT_EQ(getWidgetFromStackWidget(nullptr, "firstPage"), nullptr);
    EXPECT_EQ(getWidgetFromStackWidget(stack, "firstPage"), first);
    EXPECT_EQ(stack->currentWidget(), second);

    dialog.resize(320, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    dialog.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/login-form-helpers-dialog.png"));
    // The handler gets a widget inside the dialog and has to find the dialog itself. A rejected
    // dialog would also have result 0, so it is the visibility check that proves a failed login
    // leaves it open.
    loginResultHandler(stack, false);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    loginResultHandler(stack, true);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FormHelpers, TheSpinnerStepsOneTimerThroughEightFrames)
{
    VEXLoadingEvent loading;
    QSignalSpy started(&loading, &VEXLoadingEvent::startLoading);
    QSignalSpy stopped(&loading, &VEXLoadingEvent::stopLoading);
    loading.stopLoadingTimer();
    EXPECT_EQ(stopped.count(), 1) << "stopping a spinner never started still says so";

    QLabel first;
    // Held on the heap so that it can be destroyed in the middle of the animation.
    auto second = std::make_unique<QLabel>();
    loading.startLoadingTimer(&first, 10);
    // No events run between the two starts, so the timer cannot fire for the first label before
    // the second replaces it; that is why the first must end without a status property.
    loading.startLoadingTimer(second.get(), 10);
    EXPECT_EQ(started.count(), 1) << "one timer";
    // Waiting for 8 and only then for 1 proves the wrap, as a 1 seen first could be the opening
    // frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->property("status").toInt() == 8; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->property("status").toInt() == 1; }, 10000)) << "it wraps";
    EXPECT_FALSE(first.property("status").isValid()) << "the animation moved to the second widget";

    // A widget destroyed while it animates is skipped.
    second.reset();
    // Keeps the event loop running after the label is gone, so that timer ticks meet the destroyed
    // target.
    QTest::qWait(50);
    loading.stopLoadingTimer();
    EXPECT_FALSE(loading.isRunning());
    // One signal from the stop before any start and one from the stop just above.
    EXPECT_EQ(stopped.count(), 2);
}
