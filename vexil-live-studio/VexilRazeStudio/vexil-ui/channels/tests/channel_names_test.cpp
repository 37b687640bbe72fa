// Platform names: display texts, the policy's names and services, chat
// platforms, loose comparison.
#include "channel-names.h"

#include <channel-data.h>

#include <QApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The name is a QVariant because the cases below pass a text, a map of languages and a number. The
// other two keys are present in each entry, empty when not given.
QVariantMap entry(const QVariant &name, const QString &platform = QString(), const QString &serviceName = QString())
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("serviceName"), serviceName}};
}

} // namespace

// Without a locale the translation is its key, which shows the table's choice.
TEST(ChannelNames, TheFirstKnownFragmentChoosesTheTextElseThePolicyNameElseTheName)
{
    // Matching ignores case, so ORBIN TV and orbin tv share a key. Order decides when two
    // fragments fit: TRIBU YouTube holds both tribu and youtube and must give Channels.tribu, so
    // youtube has to be tried later. Some Server fits no fragment and comes back as it is.
    const struct
    {
        const char *name, *shown;
    } cases[] = {
        {"Orbin Vudizara RAZE", "Channels.orbin_vudizara_raze"},
        {"ORBIN TV", "Channels.orbin_tv"},
        {"orbin tv", "Channels.orbin_tv"},
        {"TRIBU YouTube", "Channels.tribu"},
        {"youtube", "Channels.youtube"},
        {"afreecaTV", "Channels.afreeca_tv"},
        {"Some Server", "Some Server"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(translatePlatformName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
}

// The text is what the installed translator answers in the context "QObject", with no
// disambiguation and no plural form, so that the error-code table's texts override the locale's.
TEST(ChannelNames, TheDisplayTextIsTheInstalledTranslatorsAnswer)
{
    class Texts : public QTranslator
    {
    public:
        // A QTranslator with no file loaded reports itself empty, and installTranslator then
        // returns false; this override lets the assertion below hold.
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
        {
            // -1 is Qt's value for no plural form. A null string means no answer: Qt goes on to
            // the next translator and at last returns the source text, here the key.
            if (qstrcmp(context, "QObject") != 0 || disambiguation || n != -1)
                return {};
            if (qstrcmp(source, "Channels.twitch") == 0)
                return QStringLiteral("Twitch (table)");
            if (qstrcmp(source, "Channels.orbin_tv") == 0)
                return QStringLiteral("ORBIN TV (table)");
            return {};
        }
    };
    Texts texts;
    ASSERT_TRUE(QCoreApplication::installTranslator(&texts));
    EXPECT_EQ(translatePlatformName(QStringLiteral("twitch")), QStringLiteral("Twitch (table)"));
    EXPECT_EQ(translatePlatformName(QStringLiteral("ORBIN TV")), QStringLiteral("ORBIN TV (table)"));
    EXPECT_EQ(translatePlatformName(QStringLiteral("KASTO")), QStringLiteral("Channels.kasto")) << "no answer: the key";
    // Removed because other tests here expect bare keys such as Channels.orbin_tv.
    QCoreApplication::removeTranslator(&texts);
}

TEST(ChannelNames, ThePolicyNameFollowsTheLanguageWithEnglishBehind)
{
    const QVariantMap platforms{
        {QStringLiteral("Multi"), entry(QVariantMap{{QStringLiteral("EN"), QStringLiteral("Multi EN")},
                                                    {QStringLiteral("KO"), QStringLiteral("멀티")}})},
        {QStringLiteral("Plain"), entry(QStringLiteral("Plain text"))},
        {QStringLiteral("Odd"), entry(QVariant(3))},
    };
    // The language is passed as ko while the map's key is KO, so the look-up must bridge the case.
    // Below, fr has no entry and falls back to EN.
    EXPECT_EQ(channelNameConvertMultiLang(QStringLiteral("Multi"), platforms, QStringLiteral("ko")),
              QStringLiteral("멀티"));
    EXPECT_EQ(channelNameConvertMultiLang(QStringLiteral("Multi"), platforms, QStringLiteral("fr")),
              QStringLiteral("Multi EN"));
    EXPECT_EQ(channelNameConvertMultiLang(QStringLiteral("Plain"), platforms, QStringLiteral("ko")),
              QStringLiteral("Plain text"));
    // The name here is the number 3, neither text nor map. The platform's key is returned, not the
    // "3" that QVariant's own text conversion would give.
    EXPECT_EQ(channelNameConvertMultiLang(QStringLiteral("Odd"), platforms, QStringLiteral("en")),
              QStringLiteral("Odd"));
    EXPECT_EQ(channelNameConvertMultiLang(QStringLiteral("Missing"), platforms, QStringLiteral("en")),
              QStringLiteral("Missing"));
}

TEST(ChannelNames, BusinessServicesAreFoundByTheUsersServiceAndListedFirstForChat)
{
    const QString b2b = QStringLiteral("ORBIN Cloud B2B");
    const QVariantMap platforms{
        {QStringLiteral("Alpha Service"), entry(QStringLiteral("Alpha"), b2b, QStringLiteral("alpha"))},
        {QStringLiteral("Beta Service"), entry(QStringLiteral("Beta"), b2b, QStringLiteral("beta"))},
        {QStringLiteral("Preset"), entry(QStringLiteral("Preset"), QStringLiteral("Custom RTMP"))},
        {QStringLiteral("Twitch"), entry(QStringLiteral("Twitch"))},
    };
    // The entry is picked by platform and serviceName together, and its key in the map is
    // returned: beta gives Beta Service, not the display name Beta. An unknown service leaves the
    // name unchanged, and so does a name other than the business platform.
    EXPECT_EQ(OCB2BConvertChannelName(b2b, platforms, QStringLiteral("beta")), QStringLiteral("Beta Service"));
    EXPECT_EQ(OCB2BConvertChannelName(b2b, platforms, QStringLiteral("gamma")), b2b);
    EXPECT_EQ(OCB2BConvertChannelName(QStringLiteral("Twitch"), platforms, QStringLiteral("beta")),
              QStringLiteral("Twitch"));

    const QStringList policyOrder{QStringLiteral("YouTube"), QStringLiteral("Custom RTMP"), QStringLiteral("Twitch"),
                                  QStringLiteral("KASTO")};
    // Business services come in the reverse of QVariantMap's ascending key order, so Beta precedes
    // Alpha, and with true they carry the prefix OCP_. The policy's names follow in their own
    // order, without Custom RTMP and KASTO. YouTube stays although it has no entry in the map.
    EXPECT_EQ(getChatChannelNameList(true, policyOrder, platforms),
              (QStringList{QStringLiteral("OCP_Beta Service"), QStringLiteral("OCP_Alpha Service"),
                           QStringLiteral("YouTube"), QStringLiteral("Twitch")}));
    EXPECT_EQ(getChatChannelNameList(false, {}, platforms),
              (QStringList{QStringLiteral("Beta Service"), QStringLiteral("Alpha Service")}));
}

TEST(ChannelNames, LooseComparisonIgnoresCaseAndEveryNonWordRun)
{
    EXPECT_TRUE(isStringEqual(QString(), QString()));
    EXPECT_TRUE(isStringEqual(QStringLiteral("TAVIK"), QStringLiteral("tavik!")));
    EXPECT_TRUE(isStringEqual(QStringLiteral("afreeca-TV"), QStringLiteral("afreecaTV")));
    EXPECT_TRUE(isStringEqual(QStringLiteral("afreeca TV"), QStringLiteral("AFREECATV")));
    // Digits are word characters and count, so the 2 makes the names differ.
    EXPECT_FALSE(isStringEqual(QStringLiteral("TAVIK"), QStringLiteral("TAVIK2")));
    // The underscore is a word character too and stays, while the space goes: the result is
    // orbin_vudizararaze.
    EXPECT_EQ(simplifiedString(QStringLiteral("Orbin_Vudizara RAZE")), QStringLiteral("orbin_vudizaraRAZE").toLower());
}

TEST(ChannelNames, LooseNamesTakeTheirFixedFormAndUnknownOnesStayOrBecomeCustom)
{
    using channel_data::toPlatformCodeID;
    EXPECT_EQ(toPlatformCodeID(QStringLiteral("you tube"), false), QStringLiteral("YouTube"));
    EXPECT_EQ(toPlatformCodeID(QStringLiteral("YOUTUBE"), false), QStringLiteral("YouTube"));
    EXPECT_EQ(toPlatformCodeID(QStringLiteral("orbin vudizara raze"), false), QStringLiteral("Orbin Vudizara RAZE"));
    EXPECT_EQ(toPlatformCodeID(QStringLiteral("Drava Space"), false), QStringLiteral("drava space"));
    // The second argument decides for unknown names: false turns them into Custom RTMP, true keeps
    // them.
    EXPECT_EQ(toPlatformCodeID(QStringLiteral("Some Server"), false), QStringLiteral("Custom RTMP"));
    EXPECT_EQ(toPlatformCodeID(QStringLiteral("Some Server"), true), QStringLiteral("Some Server"));
}

TEST(ChannelNames, PlatformOrderPutsUnlistedNamesFirst)
{
    using channel_data::isPlatformOrderLessThan;
    // An empty policy list leaves a built-in order with Twitch before YouTube; the policy list at
    // the end reverses this pair.
    EXPECT_TRUE(isPlatformOrderLessThan(QStringLiteral("Twitch"), QStringLiteral("YouTube"), {}));
    EXPECT_FALSE(isPlatformOrderLessThan(QStringLiteral("YouTube"), QStringLiteral("Twitch"), {}));
    EXPECT_TRUE(isPlatformOrderLessThan(QStringLiteral("Unlisted"), QStringLiteral("Twitch"), {}));
    // Two unlisted names rank the same; answering true in both directions would break the strict
    // weak ordering that std::sort relies on.
    EXPECT_FALSE(isPlatformOrderLessThan(QStringLiteral("Unlisted"), QStringLiteral("Other"), {}));
    const QStringList policy{QStringLiteral("YouTube"), QStringLiteral("Twitch")};
    EXPECT_TRUE(isPlatformOrderLessThan(QStringLiteral("YouTube"), QStringLiteral("Twitch"), policy));
}

TEST(ChannelNames, ThePolicysEntriesGiveTheFixedPlatformOfPresetsAndServices)
{
    using channel_data::channleNameConvertFixPlatformName;
    // The map is kept between calls, as the conversion takes just a name, so it must be set first.
    // The answer is the entry's platform: Acme Live gives ORBIN Cloud B2B, not Acme or acme.
    channel_data::setSupportedPlatformsMap({
        {QStringLiteral("Restream"), entry(QStringLiteral("Restream"), QStringLiteral("Custom RTMP"))},
        {QStringLiteral("Acme Live"),
         entry(QStringLiteral("Acme"), QStringLiteral("ORBIN Cloud B2B"), QStringLiteral("acme"))},
        {QStringLiteral("Twitch"), entry(QStringLiteral("Twitch"))},
    });
    EXPECT_EQ(channleNameConvertFixPlatformName(QStringLiteral("Restream")), QStringLiteral("Custom RTMP"));
    EXPECT_EQ(channleNameConvertFixPlatformName(QStringLiteral("Acme Live")), QStringLiteral("ORBIN Cloud B2B"));
    EXPECT_EQ(channleNameConvertFixPlatformName(QStringLiteral("Twitch")), QStringLiteral("Twitch"));
    // An entry without a platform, or none: the name as it is.
    EXPECT_EQ(channleNameConvertFixPlatformName(QStringLiteral("youtube")), QStringLiteral("youtube"));
    // Clears the shared map for later tests and shows that the conversion reads the current one:
    // Restream gave Custom RTMP above and now stays Restream.
    channel_data::setSupportedPlatformsMap({});
    EXPECT_EQ(channleNameConvertFixPlatformName(QStringLiteral("Restream")), QStringLiteral("Restream"));
}
