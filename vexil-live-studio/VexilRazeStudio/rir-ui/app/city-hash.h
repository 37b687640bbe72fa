#pragma once
// CityHash64 as released in CityHash 1.0 (unseeded), for the hashed device id.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

uint64_t vex_city_hash64(const char *data, size_t length);
// The hash of the MAC address text as 16 lower-case hexadecimal digits.
QString vex_hash_text16(const QByteArray &text);
