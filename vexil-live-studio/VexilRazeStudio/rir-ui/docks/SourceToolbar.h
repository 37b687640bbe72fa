#pragma once
// The base of the context bar's toolbars (main thread): a widget bound to one source by a
// weak reference. Not built yet: no undo entries of changes, no property combo boxes.
#include <rir/rir.hpp>

#include <QWidget>

class SourceToolbar : public QWidget
{
    Q_OBJECT
public:
    SourceToolbar(QWidget *parent, RIRSource source);

    // A strong reference to the source, or none once it is gone.
    RIRSource GetSource() const { return RIRGetStrongRef(weakSource); }

protected:
    RIRWeakSource weakSource;
};
