#pragma once

// Masking of personal data before it reaches a log line.

#include <QString>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

QString fill_mask(const int &count);
// Keeps the first 40 per cent of the characters.
QString vex_masking_person_info(const QString &text);
QString vex_masking_int_info(const long long &value);
QString vex_masking_double_info(const double &value);
QString vex_masking_name_info(const QString &name);
QString vex_masking_user_id_info(const QString &id);
QString vex_masking_ip_info(const QString &ip);
QString vex_masking_email_info(const QString &email);
QString vex_masking_identify_info(const QString &text);
QString vex_masking_datetime_info(const QString &text);
QString vex_masking_passport_info(const QString &text);
QString vex_masking_Region_info(const QString &text);
QString vex_masking_bank_card_info(const QString &text);
QString vex_masking_address_info(const QString &text);

VEX_FRONTEND_END_EXPORTS
