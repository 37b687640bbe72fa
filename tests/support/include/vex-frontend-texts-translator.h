#pragma once
// The program installs a translator that answers every tr() (and the texts asked in the
// "QObject" context) from the locale. A test that sets the frontend's translation callback
// holds one of these for the same: while it lives, each text the callback knows is answered.
#include <vex-frontend-api.h>

#include <QCoreApplication>
#include <QTranslator>

namespace vex::test {

class FrontendTextsTranslator : public QTranslator
{
public:
    FrontendTextsTranslator() { QCoreApplication::installTranslator(this); }
    ~FrontendTextsTranslator() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        const char *text = source ? vex_translate(source) : nullptr;
        return text && *text && qstrcmp(text, source) != 0 ? QString::fromUtf8(text) : QString();
    }
};

} // namespace vex::test
