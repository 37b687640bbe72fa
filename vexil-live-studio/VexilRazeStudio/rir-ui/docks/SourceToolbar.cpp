#include "SourceToolbar.h"

SourceToolbar::SourceToolbar(QWidget *parent, RIRSource source)
    : QWidget(parent), weakSource(source ? RIRGetWeakRef(source) : RIRWeakSource())
{
}
