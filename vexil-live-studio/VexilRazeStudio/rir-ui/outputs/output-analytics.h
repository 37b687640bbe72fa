#pragma once
// The product's analytics senders for what the outputs report: the codecs in use at an
// output's start and a recording that could not start. Set once by the product layer on the
// main thread; without one the record is only logged.
#include <QString>
#include <QVariantMap>

#include <functional>

using CodecAnalogSender = std::function<void(const QVariantMap &record)>;
using RecordRefusalSender = std::function<void(const QString &reason, int code)>;

void vex_set_codec_analog_sender(const CodecAnalogSender &sender);
void vex_set_record_refusal_sender(const RecordRefusalSender &sender);
// A refused recording's record: its reason and error code.
void vex_send_record_refusal(const char *reason, int code);
