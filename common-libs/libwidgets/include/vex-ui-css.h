#pragma once

// Named style sheets: names resolve to ":/resource/css/<name>.css", then
// ":/css/<name>.css"; a name starting with ":/" is read from that path.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QWidget;

QString vex_load_css(const QStringList &names);
void vex_set_css(QWidget *widget, const QStringList &names);
void vex_add_css(QWidget *widget, const QStringList &names);
void vex_set_global_css(const QStringList &names, const QStringList &csses);
void vex_add_global_css(const QStringList &names, const QStringList &csses);

void vex_flush_style(QWidget *widget);
void vex_flush_style(QWidget *widget, const char *property, const QVariant &value);
void vex_flush_style_if_visible(QWidget *widget, const char *property, const QVariant &value);
// depth -1 reaches the whole subtree; 0 flushes the widget and its direct children only.
void vex_flush_style_recursive(QWidget *widget, int depth = -1);
void vex_flush_style_recursive(QWidget *widget, const char *property, const QVariant &value, int depth = -1);

VEX_WIDGETS_END_EXPORTS
