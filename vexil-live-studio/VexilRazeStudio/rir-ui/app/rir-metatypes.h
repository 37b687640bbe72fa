#pragma once
// The core's handle wrappers as Qt meta types, declared once for every file
// that queues them through signals or keeps them in a QVariant.
#include <rir/rir.hpp>

#include <QMetaType>

class QDataStream;

// Declared before the meta types: every file that makes their meta-type data sees that
// scenes and sources stream by their uuid (qt-wrappers.cpp).
QDataStream &operator<<(QDataStream &out, const RIRScene &scene);
QDataStream &operator>>(QDataStream &in, RIRScene &scene);
QDataStream &operator<<(QDataStream &out, const RIRSource &source);
QDataStream &operator>>(QDataStream &in, RIRSource &source);

Q_DECLARE_METATYPE(RIRScene)
Q_DECLARE_METATYPE(RIRSource)
Q_DECLARE_METATYPE(RIRSceneItem)
Q_DECLARE_METATYPE(RIROutput)
Q_DECLARE_METATYPE(RIRService)

// The raw stream service, as the main window's invokable getter and setter pass it.
Q_DECLARE_OPAQUE_POINTER(rir_service_t *)
Q_DECLARE_METATYPE(rir_service_t *)
