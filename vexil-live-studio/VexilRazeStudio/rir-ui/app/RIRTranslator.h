#pragma once
// Answers every tr() of the program's widgets from the error-code texts, the
// application's translate hooks and its text lookup.
#include <QTranslator>

class RIRTranslator : public QTranslator
{
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};
