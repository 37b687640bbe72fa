/*
 * Hides parts of personal values by putting asterisks in their place. The int and double variants
 * turn the number into text and go through vex_masking_person_info, while names, ids, IP addresses
 * and e-mails follow rules of their own built on fill_mask. The functions keep no state and can be
 * called in any order.
 */
#include "vex-frontend-masking.h"

#include <QStringList>

QString fill_mask(const int &count)
{
    return count > 0 ? QString(count, QLatin1Char('*')) : QString();
}

QString vex_masking_person_info(const QString &text)
{
    if (text.isEmpty())
        return {};
    const int n = int(text.size());
    // The cast drops the fraction: 8 characters give 3.2, so 3 stay and 5 become asterisks, and
    // texts of one or two characters are hidden whole.
    const int kept = static_cast<int>(static_cast<float>(n) * 0.4f);
    return text.left(kept) + fill_mask(n - kept);
}

QString vex_masking_int_info(const long long &value)
{
    return vex_masking_person_info(QString::number(value));
}

QString vex_masking_double_info(const double &value)
{
    // Six decimals are written first, so 3.5 becomes 3.500000 and then 3.5*****.
    return vex_masking_person_info(QString::number(value, 'f', 6));
}

QString vex_masking_name_info(const QString &name)
{
    const int n = int(name.size());
    if (n <= 1)
        return fill_mask(n);
    if (n == 2)
        return name.left(1) + fill_mask(1);
    if (n <= 6)
        return name.left(1) + fill_mask(n - 2) + name.right(1);
    return name.left(2) + fill_mask(n - 4) + name.right(2);
}

QString vex_masking_user_id_info(const QString &id)
{
    const int n = int(id.size());
    // Ids of up to six characters get a fixed number of asterisks, so their real length does not
    // show: abc becomes ab****.
    if (n < 3)
        return fill_mask(6);
    if (n <= 6)
        return id.left(2) + fill_mask(4);
    return id.left(4) + fill_mask(n - 4);
}

QString vex_masking_ip_info(const QString &ip)
{
    if (ip.count(QLatin1Char('.')) == 3) {
        const QStringList parts = ip.split(QLatin1Char('.'));
        return parts.at(0) + QLatin1Char('.') + parts.at(1) + QStringLiteral(".***.***");
    }
    if (ip.count(QLatin1Char(':')) == 7) {
        const QStringList parts = ip.split(QLatin1Char(':'));
        return parts.mid(0, 4).join(QLatin1Char(':')) + QStringLiteral(":****:****:****:****");
    }
    return ip;
}

QString vex_masking_email_info(const QString &email)
{
    if (!email.contains(QLatin1Char('@')))
        return email;
    // Joining the rest again makes the last @ the border: a@bc@host has the local part a@bc and
    // becomes a@**@host.
    QStringList parts = email.split(QLatin1Char('@'));
    const QString domain = parts.takeLast();
    const QString local = parts.join(QLatin1Char('@'));
    const int d = int(local.size());
    if (d > 2)
        return local.left(2) + fill_mask(d - 2) + QLatin1Char('@') + domain;
    return fill_mask(d) + QLatin1Char('@') + domain;
}

QString vex_masking_identify_info(const QString &text)
{
    return text;
}

QString vex_masking_datetime_info(const QString &text)
{
    return text;
}

QString vex_masking_passport_info(const QString &text)
{
    return text;
}

QString vex_masking_Region_info(const QString &text)
{
    return text;
}

QString vex_masking_bank_card_info(const QString &text)
{
    return text;
}

QString vex_masking_address_info(const QString &text)
{
    return text;
}
