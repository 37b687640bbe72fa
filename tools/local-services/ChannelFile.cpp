#include "ChannelFile.h"

#include "OwnerOnlyFile.h"

namespace vex::localsvc {

ChannelFile::ChannelFile(const QString &path) : m_path(path) {}

bool ChannelFile::load(QString *error)
{
    QJsonObject content;
    if (!readStateFile(m_path, content, error))
        return false;
    QMutexLocker lock(&m_mutex);
    m_channels.clear();
    m_nextSequence = qMax<qint64>(1, content.value(QStringLiteral("nextSequence")).toInteger());
    const QJsonObject accounts = content.value(QStringLiteral("accounts")).toObject();
    for (auto account = accounts.begin(); account != accounts.end(); ++account) {
        for (const QJsonValue &value : account.value().toArray()) {
            const QJsonObject json = value.toObject();
            const qint64 sequence = json.value(QStringLiteral("customUserDataSeq")).toInteger();
            if (sequence < 1) {
                *error = QStringLiteral("%1 holds an entry without a sequence").arg(m_path);
                return false;
            }
            m_channels[account.key()].insert(sequence, json.value(QStringLiteral("customData")).toObject());
            m_nextSequence = qMax(m_nextSequence, sequence + 1);
        }
    }
    return true;
}

QJsonObject ChannelFile::entry(qint64 sequence, const QJsonObject &customData)
{
    return {{QStringLiteral("customUserDataSeq"), sequence}, {QStringLiteral("customData"), customData}};
}

bool ChannelFile::saveLocked(QString *error) const
{
    QJsonObject accounts;
    for (auto account = m_channels.cbegin(); account != m_channels.cend(); ++account) {
        QJsonArray list;
        for (auto it = account->cbegin(); it != account->cend(); ++it)
            list.append(entry(it.key(), it.value()));
        accounts.insert(account.key(), list);
    }
    return writeStateFile(m_path,
                          QJsonObject{{QStringLiteral("version"), 1},
                                      {QStringLiteral("nextSequence"), m_nextSequence},
                                      {QStringLiteral("accounts"), accounts}},
                          error);
}

QJsonArray ChannelFile::entries(const QString &userCode) const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray list;
    const QMap<qint64, QJsonObject> own = m_channels.value(userCode);
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        list.append(entry(it.key(), it.value()));
    return list;
}

QJsonObject ChannelFile::add(const QString &userCode, const QJsonObject &customData, QString *error)
{
    QMutexLocker lock(&m_mutex);
    const qint64 sequence = m_nextSequence++;
    m_channels[userCode].insert(sequence, customData);
    if (!saveLocked(error)) {
        m_channels[userCode].remove(sequence);
        return {};
    }
    return entry(sequence, customData);
}

ChannelFile::Outcome ChannelFile::update(const QString &userCode, qint64 sequence, const QJsonObject &customData,
                                         QJsonObject *updated, QString *error)
{
    QMutexLocker lock(&m_mutex);
    auto account = m_channels.find(userCode);
    if (account == m_channels.end() || !account->contains(sequence))
        return Outcome::NoSuchEntry;
    const QJsonObject before = account->value(sequence);
    account->insert(sequence, customData);
    if (!saveLocked(error)) {
        account->insert(sequence, before);
        return Outcome::Failed;
    }
    *updated = entry(sequence, customData);
    return Outcome::Done;
}

ChannelFile::Outcome ChannelFile::remove(const QString &userCode, qint64 sequence, QString *error)
{
    QMutexLocker lock(&m_mutex);
    auto account = m_channels.find(userCode);
    if (account == m_channels.end() || !account->contains(sequence))
        return Outcome::NoSuchEntry;
    const QJsonObject before = account->take(sequence);
    if (!saveLocked(error)) {
        account->insert(sequence, before);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

int ChannelFile::replaceAddressPrefix(const QString &from, const QString &to, QString *error)
{
    const QString key = QStringLiteral("rtmp_url");
    QMutexLocker lock(&m_mutex);
    const auto before = m_channels;
    int changed = 0;
    for (auto account = m_channels.begin(); account != m_channels.end(); ++account) {
        for (auto it = account->begin(); it != account->end(); ++it) {
            const QString url = it->value(key).toString();
            if (!url.startsWith(from))
                continue;
            it->insert(key, to + url.mid(from.size()));
            ++changed;
        }
    }
    if (changed && !saveLocked(error)) {
        m_channels = before;
        return -1;
    }
    return changed;
}

} // namespace vex::localsvc
