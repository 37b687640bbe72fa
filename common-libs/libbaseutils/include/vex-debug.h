#pragma once

// Debugger query, console output, dynamic libraries and the executable search path.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <string>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// Whether the process (-1: the calling one) is traced. Asked once per argument
// and remembered; an unanswerable query counts as not traced.
bool vex_is_debugger_present(int32_t processId);

// Writes the text as UTF-8 to standard output, without a line end and without
// flushing; output stops at the first NUL character.
void vex_printf(const wchar_t *text);
void vex_printf(const std::wstring &text);
void vex_printf(const QString &text);
void vex_printf(const QByteArray &text);
void vex_printf(const std::string &text);
// UTF-8; also keeps a plain literal from being ambiguous between the forms above.
void vex_printf(const char *text);
// The C library's formatted print on standard output.
int vex_mac_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A library handle; start with a null handle. Only handles opened by
// vex_dlopen_i are closed by vex_dlclose.
struct vex_dl_t
{
    void *handle = nullptr;
    bool loaded = false;
};

// Opens exactly that path; on failure the record is untouched and a warning logged.
bool vex_dlopen_i(vex_dl_t &library, const QString &path);
// Opens the name as given, then, when it holds no library suffix, with ".so".
bool vex_dlopen(vex_dl_t &library, const QString &name);
void *vex_dlsym(vex_dl_t &library, const char *symbol);
void vex_dlclose(vex_dl_t &library);

// Puts the folder first in PATH unless it is already an element of it.
void vex_env_add_path(const QByteArray &folder);
void vex_env_add_path(const QString &folder);
// In list order, so the last element ends up first.
void vex_env_add_paths(const QList<QByteArray> &folders);
void vex_env_add_paths(const QList<QString> &folders);

VEX_BASEUTILS_END_EXPORTS
