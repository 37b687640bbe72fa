#pragma once

// Who the running process is, the product settings, the product version and
// the interface locale.

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// 1 the studio, 2 the camera-effects application, 0 unknown; decided once.
int vex_product_type();
// 1 VexilRazeStudio, 2 VexilLens, 3 VexilLogger, 4 VexilDaemon, 0 other; decided once.
int vex_process_type();
// The rules behind the two above, for a given executable folder or name.
int vex_product_type_of_dir(const QString &executableDir);
int vex_process_type_of_name(const QString &processName);

QString vex_get_app_dir();
QString vex_get_app_pn();

uint32_t vex_last_error();
void vex_set_last_error(unsigned int code);

// Product settings (organisation "vexillive", application "vexillivestudio").
QString vex_product_settings_path();
QVariant vex_vexil_get_qsetting_value(QString key, QVariant defaultValue = QVariant());
void vex_vexil_set_qsetting_value(QString key, QVariant value);
QVariant vex_get_lens_qsetting_value(QString key, QVariant defaultValue = QVariant());

QString vex_get_gcc();
void vex_set_gcc(const QString &gcc);
bool vex_vexil_is_dev();
bool vex_vexil_save_local_log();

// Version packed as major:minor:patch:build, 16 bits each.
void vex_set_vexil_version(unsigned long long version);
void vex_set_vexil_version(unsigned short major, unsigned short minor, unsigned short patch, unsigned short build);
unsigned long long vex_get_vexil_version();
unsigned short vex_get_vexil_version_major();
unsigned short vex_get_vexil_version_minor();
unsigned short vex_get_vexil_version_patch();
unsigned short vex_get_vexil_version_build();
QString vex_get_vexil_version_string();

// Locale table of the bundle: language id -> (locale name, display name).
QMap<int, QPair<QString, QString>> vex_read_locale_table(const QString &path);
QString vex_locale_table_path();
void vex_vexil_set_locale(const std::string &locale);
QString vex_vexil_get_locale();
// The look-up behind vex_vexil_get_locale, without its process-wide cache.
QString vex_resolve_locale();

const char *vex_bool_2_string(bool value);

VEX_BASEUTILS_END_EXPORTS
