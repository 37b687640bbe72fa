#pragma once

// The launch options the main program starts the loading window with.

#include <QString>
#include <QStringList>

#include <cstdint>

struct LoadingOptions
{
    QString locale;
    QString session;
    QString subSession;
    QString version;
    uint32_t parentPid = 0;
};

// Reads the options from the arguments (the program path may be among them);
// unknown arguments are skipped. False with an error text when the parent's
// process id is missing or not a number.
bool loading_parse_options(const QStringList &arguments, LoadingOptions *options, QString *error);
