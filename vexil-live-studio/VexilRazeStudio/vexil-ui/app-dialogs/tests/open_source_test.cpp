// The open-source licences of the running program: the libraries mapped into
// this process, grouped by their system package with the licences of its
// copyright file, the program's own libraries as one entry; and the dialog
// that shows the policy library's licence page.
#include <vex-studio-screenshot.h>
#include <VEXOpenSourceView.h>
#include <VEXSyncServerManager.h>
#include <vex-open-source.h>

#include <vex-mac-wrappers.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

using namespace vex::licenses;

TEST(OpenSourceLicenses, CopyrightFieldsGiveTheLicenceNames)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\nFiles: *\n"
         "Copyright: 2020 Someone\nLicense: LGPL-3 or GPL-2\n\nFiles: debian/*\nLicense: GPL-2+\n"
         "License: LGPL-3 or GPL-2\n This program is free software.\n",
         {QStringLiteral("LGPL-3 or GPL-2"), QStringLiteral("GPL-2+")}},
        {"This is free software; see /usr/share/common-licenses/GPL.\n", {}},
        {"License:\n text only\n", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(licensesOf(QString::fromLatin1(text)), expected) << text;
}

// A copyright file in free form names its licence by the common licence text it points to, or by the words of
// its grant; the page then gives those names, never only "see the package's copyright file".
TEST(OpenSourceLicenses, AFreeFormCopyrightFileGivesTheLicenceItNames)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"This is free software; see /usr/share/common-licenses/GPL-2 and\n/usr/share/common-licenses/LGPL-2.1.\n",
         {QStringLiteral("GPL-2"), QStringLiteral("LGPL-2.1")}},
        {"Permission is hereby granted, free of charge, to any person\nobtaining a copy ...\n",
         {QStringLiteral("MIT")}},
        {"Redistribution and use in source and\n binary forms, with or without modification\n",
         {QStringLiteral("BSD")}},
        {"The author places this code in the public domain.\n", {QStringLiteral("public domain")}},
        {"Copyright 2001 Someone. All rights reserved.\n", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(licensesNamedIn(QString::fromLatin1(text)), expected) << text;
    // Every package of this process whose copyright file names a licence shows it.
    for (const Entry &entry : collect(loadedLibraries(), vex_get_bundle_dir())) {
        QFile file(entry.copyrightFile);
        if (entry.copyrightFile.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(QLatin1String("/usr/share/common-licenses/")) || text.contains(QLatin1String("License:"))) {
            EXPECT_FALSE(entry.licenses.isEmpty()) << entry.package.toStdString();
        }
    }
}

// The libraries column breaks between file names, never inside one at its hyphens.
TEST(OpenSourceLicenses, TheLibrariesColumnKeepsEachFileNameWhole)
{
    Entry entry;
    entry.package = QStringLiteral("VexilRazeStudio");
    entry.libraries = {QStringLiteral("librir-frontend-api.so"), QStringLiteral("orbintv-auth.so")};
    const QString html = page({entry}, QStringLiteral("Licences"));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"file\">librir-frontend-api.so</span>, "
                                             "<span class=\"file\">orbintv-auth.so</span>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(".file{white-space:nowrap}"))) << html.toStdString();

    // Licence and package names keep their hyphens on one line too; lines break only at their spaces.
    Entry licensed;
    licensed.package = QStringLiteral("libgcc-s1");
    licensed.licenses = {QStringLiteral("BSD-3-clause"), QStringLiteral("LGPL-3 or GPL-2+")};
    const QString names = page({licensed}, QStringLiteral("Licences"));
    EXPECT_TRUE(names.contains(QStringLiteral("<td><span class=\"file\">libgcc-s1</span></td>")))
        << names.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("<td><span class=\"file\">BSD-3-clause</span>, <span "
                                              "class=\"file\">LGPL-3</span> <span class=\"file\">or</span> "
                                              "<span class=\"file\">GPL-2+</span></td>")))
        << names.toStdString();
}

TEST(OpenSourceLicenses, TheEntriesAreWhatThisProcessHasLoaded)
{
    const QStringList loaded = loadedLibraries();
    ASSERT_FALSE(loaded.isEmpty());
    const QString bundle = vex_get_bundle_dir();
    const QList<Entry> entries = collect(loaded, bundle);
    const Entry *qt = nullptr;
    const Entry *own = nullptr;
    for (const Entry &entry : entries) {
        if (entry.package == QLatin1String("VexilRazeStudio"))
            own = &entry;
        for (const QString &library : entry.libraries) {
            if (library.startsWith(QLatin1String("libQt6Core.so")))
                qt = &entry;
            // Every listed library is one this process really maps.
            EXPECT_TRUE(std::any_of(loaded.cbegin(), loaded.cend(), [&](const QString &path) {
                return path.endsWith(QLatin1Char('/') + library);
            })) << library.toStdString();
        }
    }
    ASSERT_NE(qt, nullptr) << "Qt's core library comes from its package";
    EXPECT_EQ(qt->package, "libqt6core6");
    for (const Entry &entry : entries)
        EXPECT_FALSE(entry.package.endsWith("-dev")) << entry.package.toStdString() << ": only links to the library";
    EXPECT_FALSE(qt->licenses.isEmpty());
    EXPECT_TRUE(QFile::exists(qt->copyrightFile));
    ASSERT_NE(own, nullptr) << "the bundle's own libraries form one entry";
    EXPECT_TRUE(own->libraries.contains(QStringLiteral("libwidgets.so"))) << own->libraries.join(' ').toStdString();

    const QString html = page(entries, QStringLiteral("Licences <of> this"));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Licences &lt;of&gt; this</title>")));
    EXPECT_TRUE(html.contains(qt->package.toHtmlEscaped()));
    EXPECT_TRUE(html.contains(qt->licenses.first().split(' ').first().toHtmlEscaped()));
}

TEST(OpenSourceLicenses, WithNoLicencePageKnownTheDialogOpensEmptyAndConfirmCloses)
{
    // No licence page in the policy library: the page gets an empty address, nothing of our own.
    QDir(VEXSyncServerManager::userPolicyFolder() + QStringLiteral("license")).removeRecursively();
    VEXSyncServerManager::instance()->initOpenSourceInfo();
    ASSERT_TRUE(VEXSyncServerManager::instance()->getOpenSourceLicense().isEmpty());
    VEXOpenSourceView view;
    EXPECT_EQ(view.size(), QSize(720, 458));
    // Named as its heading ("Open Source License" or its key), never the toolkit's "Dialog" or nothing.
    EXPECT_EQ(view.windowTitle(), view.findChild<QLabel *>(QStringLiteral("topTitleLabel"))->text());
    EXPECT_FALSE(view.windowTitle().isEmpty());
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
    EXPECT_TRUE(view.pagePath().isEmpty()) << view.pagePath().toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    vex::test::saveScreenshot(&view, QStringLiteral("open_source_dialog"));
    // The dialog's own style sheet paints the confirm button.
    auto *confirm = view.findChild<QPushButton *>(QStringLiteral("confirmButton"));
    const QImage button = confirm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(button.pixel(button.width() / 2, 3) & 0xffffff, 0xeffc35u);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_FALSE(view.isVisible());
}

TEST(OpenSourceLicenses, TheDialogShowsThePolicyLibrarysLicencePage)
{
    const QString path = VEXSyncServerManager::userPolicyFolder() + QStringLiteral("license/mac/License 0.0.0.1.html");
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write("<html><body style='color:white'>Policy licences</body></html>");
    }
    VEXSyncServerManager::instance()->initOpenSourceInfo();
    VEXOpenSourceView view;
    EXPECT_EQ(QFileInfo(view.pagePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    vex::test::saveScreenshot(&view, QStringLiteral("open_source_dialog_policy_page"));
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    QFile::remove(path);
}

// The window has only "Confirm": Escape closes it as well, also after a click into the licence page.
TEST(OpenSourceLicenses, EscapeClosesTheDialog)
{
    VEXOpenSourceView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QWidget *pageArea = view.findChild<QWidget *>(QStringLiteral("cefBackView"));
    ASSERT_NE(pageArea, nullptr);
    QTest::mouseClick(pageArea, Qt::LeftButton, {}, pageArea->rect().center());
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("open_source_dialog_before_escape"));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
    QTest::keyClick(focus, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isVisible(); }, 3000)) << "Escape closes the licences";
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

} // namespace
