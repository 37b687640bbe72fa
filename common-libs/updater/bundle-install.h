#pragma once

#include <QString>

// Replaces dest with a copy of source. The copy is made beside dest first and
// swapped in by renames, so a failed copy leaves the installed bundle intact.
bool vex_install_bundle_tree(const QString &source, const QString &dest, QString *error);

// Whether this process may replace dest without administrator rights.
bool vex_can_replace_bundle(const QString &dest);
