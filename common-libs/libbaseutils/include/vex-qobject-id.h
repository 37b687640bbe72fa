#pragma once

// Process-wide registry of live QObjects. Every QObject constructed after the
// library loads gets a 64-bit id that is never reused; asynchronous code keeps
// (address, id) and runs only while that pair still names a living object.
// All functions are safe to call from any thread.

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <functional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

class QObject;

using vex_object_valid_fn_t = std::function<bool(const QObject *)>;
using vex_object_getter_t = std::function<QVariant()>;
using vex_object_setter_t = std::function<void(QVariant)>;

// 0 for a null or unregistered pointer; id 0 is never given out.
uint64_t vex_get_qobject_id(const QObject *object);

// True only for a non-zero id that equals the registered id of the address.
bool vex_check_qobject_id(const QObject *object, uint64_t id);
// As above; a non-empty validity function must also accept the object. It is
// called only for a registered address and a non-zero id, with no lock held.
bool vex_check_qobject_id(const QObject *object, uint64_t id, const vex_object_valid_fn_t &valid);

bool vex_object_is_valid(const QObject *object);
bool vex_object_is_valid(const QObject *object, const vex_object_valid_fn_t &valid);

// Runs fn only while (object, id) names a living object, and keeps the object
// from finishing its destruction until fn returns; false when it did not run.
// fn must neither create nor destroy QObjects, nor wait on another thread.
bool vex_while_qobject_alive(const QObject *object, uint64_t id, const std::function<void()> &fn);

// Makes a living object count as dead now (with its getters and setters).
void vex_object_remove(const QObject *object);

// Named getters and setters attached to a live object. Adding never replaces:
// false when the object is unregistered or the name is taken. Getters and
// setters run with no registry lock held.
bool vex_add_object_getter(const QObject *object, const QByteArray &name, const vex_object_getter_t &getter);
void vex_remove_object_getter(const QObject *object, const QByteArray &name);
QVariant vex_call_object_getter(const QObject *object, const QByteArray &name);

bool vex_add_object_setter(const QObject *object, const QByteArray &name, const vex_object_setter_t &setter);
void vex_remove_object_setter(const QObject *object, const QByteArray &name);
void vex_call_object_setter(const QObject *object, const QByteArray &name, const QVariant &value);

VEX_BASEUTILS_END_EXPORTS
