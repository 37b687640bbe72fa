/*
 * Converts between field list types. Building a vex_log_fields_t stores pointers and copies no
 * text, so the source list must stay alive and unchanged until the fields have been used.
 */
#include "liblog.h"

// Makes UTF-8 copies that the returned list owns; keep it in a variable while pointers into it are
// in use.
QList<QPair<QByteArray, QByteArray>> vex_to_fields(const QList<QPair<QString, QString>> &fields)
{
    QList<QPair<QByteArray, QByteArray>> out;
    out.reserve(fields.size());
    for (const auto &f : fields)
        out.append({f.first.toUtf8(), f.second.toUtf8()});
    return out;
}

vex_log_fields_t &vex_to_fields(vex_log_fields_t &out, const QList<QPair<QByteArray, QByteArray>> &fields)
{
    for (const auto &f : fields)
        out.emplace_back(f.first.constData(), f.second.constData());
    return out;
}

vex_log_fields_t vex_to_fields(const QList<QPair<QByteArray, QByteArray>> &fields)
{
    vex_log_fields_t out;
    return vex_to_fields(out, fields);
}

vex_log_fields_t &vex_to_fields(vex_log_fields_t &out, const std::list<std::pair<std::string, std::string>> &fields)
{
    for (const auto &f : fields)
        out.emplace_back(f.first.c_str(), f.second.c_str());
    return out;
}

vex_log_fields_t vex_to_fields(const std::list<std::pair<std::string, std::string>> &fields)
{
    vex_log_fields_t out;
    return vex_to_fields(out, fields);
}

const vex_log_fields_t &vex_to_fields(const vex_log_fields_t &fields)
{
    return fields;
}

// Reuses the storage of taken, whose pointers stay as they were, and appends pointers into fields
// after them.
vex_log_fields_t vex_join_fields(vex_log_fields_t &&taken, const QList<QPair<QByteArray, QByteArray>> &fields)
{
    vex_log_fields_t out = std::move(taken);
    return vex_to_fields(out, fields);
}
