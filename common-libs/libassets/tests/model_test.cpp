// Handles of the data model, the category hooks' defaults and the resource paths.

#include <vex-json.h>
#include <vex-path.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using namespace vex::rsm;

namespace {

class Plain : public ICategory
{
public:
    QString categoryId(IResourceManager *) const override { return QStringLiteral("music"); }
};

struct Catalogue
{
    std::shared_ptr<CategoryImpl> category = std::make_shared<CategoryImpl>(1, "music", QJsonObject());
    std::shared_ptr<GroupImpl> group = std::make_shared<GroupImpl>("g", Attrs{{"title", "G"}}, false);

    Catalogue()
    {
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            auto item = std::make_shared<ItemImpl>(1, id, Attrs{{"deep", QVariantMap{{"x", 7}}}}, false);
            item->category = category;
            item->groupIds = {"g"};
            category->itemMap.insert(id, item);
            category->itemIds.append(id);
        }
        category->itemIds.append("missing");
        group->category = category;
        group->itemIds = {"a"};
        group->dir = "/home/g";
        category->groupMap.insert("g", group);
        category->groupIds = {"g", "nogroup"};
    }
};

TEST(Model, HandlesShareAndMapIdLists)
{
    Catalogue c;
    const Category category(c.category);
    EXPECT_FALSE(Group());
    EXPECT_EQ(category.getItem("a"), category.getItem("a"));
    EXPECT_NE(category.getItem("a"), Item(std::make_shared<ItemImpl>(1, "a", Attrs(), false)));

    const QList<Group> groups = category.groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups.at(0));
    EXPECT_FALSE(groups.at(1)) << "an id without a record gives an empty handle in place";
    EXPECT_EQ(category.items().size(), 3);

    const Group group = category.getGroup("g");
    EXPECT_TRUE(group.item("a"));
    EXPECT_FALSE(group.item("b")) << "in the category, not in the group";
    EXPECT_EQ(category.getItem("a").attr(QStringList{"deep", "x"}).toInt(), 7);
    EXPECT_EQ(category.getItem("a").attr("none", 3).toInt(), 3);

    category.getItem("b").setUniqueId(UniqueId{"u"});
    category.getItem("a").setUniqueId(UniqueId{"u"});
    EXPECT_EQ(category.getItem(UniqueId{"u"}).itemId(), QStringLiteral("a")) << "first in id order";

    struct PathCase
    {
        QString name;
        QString path;
    };
    const PathCase paths[] = {
        {"", "/home/g"}, {"/x.png", "/home/g/x.png"}, {"\\\\x.png", "/home/g\\\\x.png"}, {"x.png", "/home/g/x.png"}};
    for (const PathCase &p : paths)
        EXPECT_EQ(group.filePath(p.name), p.path) << p.name.toStdString();

    // Once the category is dropped the links answer nothing; the record still does.
    Item item = category.getItem("a");
    c.category.reset();
    const_cast<Category &>(category) = Category();
    EXPECT_TRUE(group.items().isEmpty());
    EXPECT_FALSE(group.item("a"));
    EXPECT_TRUE(item.groups().isEmpty());
    EXPECT_EQ(group.state(), State::Initial);
    EXPECT_EQ(group.dir(), QStringLiteral("/home/g"));
}

TEST(Model, FilesByNamesAndGroupOrder)
{
    auto item = std::make_shared<ItemImpl>(1, "i", Attrs(), false);
    UrlAndHowSave unnamed;
    unnamed->savedFilePath = "/f/unnamed";
    UrlAndHowSave named;
    named.names({"a", "b"});
    named->savedFilePath = "/f/ab";
    item->urlAndHowSaves = {unnamed, named};
    const Item handle(item);
    EXPECT_EQ(handle.file(QStringLiteral("a//b/")), QStringLiteral("/f/ab"));
    EXPECT_EQ(handle.file(QStringList()), QStringLiteral("/f/unnamed"));
    EXPECT_EQ(handle.file(1u), QStringLiteral("/f/ab"));
    EXPECT_TRUE(handle.file(5u).isEmpty());
    EXPECT_TRUE(handle.file(QStringLiteral("a")).isEmpty());

    CategoryImpl category(1, "c", QJsonObject());
    category.groupIds = {"x", "y"};
    category.insertGroup(-1, "z");
    category.insertGroup(3, "w");
    category.insertGroup(0, "v");
    category.insertGroup(0, "x");
    EXPECT_EQ(category.groupIds, (QStringList{"v", "x", "y", "z", "w"}));

    EXPECT_EQ(loadState(State::Downloading), State::Failed);
    EXPECT_EQ(loadState(State::Ok), State::Ok);
}

TEST(Model, AnItemFindsItsFileAddressesInItsAttributes)
{
    const Attrs attrs{{"url", "http://127.0.0.1:8080/a.png"},
                      {"files", QVariantHash{{"icon", "http://127.0.0.1/icons/big icon.png"}, {"size", 3}}}};
    const ItemImpl item(1, "i", attrs, false);
    struct Case
    {
        QStringList names;
        std::optional<QString> url; // as the address reads back, none when nothing is found
    };
    const Case cases[] = {
        {{"url"}, QStringLiteral("http://127.0.0.1:8080/a.png")},
        {{"files", "icon"}, QStringLiteral("http://127.0.0.1/icons/big%20icon.png")},
        {{"files", "missing"}, std::nullopt},
        {{"url", "deeper"}, std::nullopt},
        {{"nothing"}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> url = item.url(c.names);
        SCOPED_TRACE(c.names.join('/').toStdString());
        ASSERT_EQ(url.has_value(), c.url.has_value());
        if (url) {
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.url);
        }
    }
}

TEST(Model, CustomAttributesTakeWritesFromSeveralThreadsAtOnce)
{
    // The manager's thread writes them while windows read them.
    const Item item(std::make_shared<ItemImpl>(1, QStringLiteral("item"), Attrs{}, false));
    constexpr int kThreads = 4;
    constexpr int kKeys = 5000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&item, t] {
            for (int k = 0; k < kKeys; ++k) {
                item.setCustomAttr(QStringLiteral("%1-%2").arg(t).arg(k), k);
                (void)item.customAttr(QStringLiteral("%1-%2").arg((t + 1) % kThreads).arg(k));
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(item.customAttrs().size(), kThreads * kKeys);
    EXPECT_EQ(item.customAttr(QStringLiteral("3-4999")).toInt(), 4999);
}

TEST(Category, DefaultsOfTheHooks)
{
    Plain plain;
    IResourceManager *manager = getResourceManager();
    EXPECT_EQ(plain.useMaxCount(manager), 30);
    EXPECT_TRUE(plain.defaultJsonPath(manager).endsWith("/DefaultResources/music.json"));
    EXPECT_TRUE(QFileInfo::exists(plain.defaultJsonPath(manager))) << "the bundle carries the default";
    long long position = 5;
    bool persistent = true;
    plain.getCustomItemExtras(position, persistent, manager, Item());
    EXPECT_EQ(position, 5);

    Catalogue c;
    const Item item(c.category->itemMap.value("a"));
    EXPECT_EQ(plain.getItemHomeDir(manager, item), getAppDataPath("music/a"));
    auto orphan = std::make_shared<ItemImpl>(1, "a", Attrs(), false);
    EXPECT_TRUE(plain.getItemHomeDir(manager, Item(orphan)).isEmpty());
    auto escaping = std::make_shared<ItemImpl>(1, "..", Attrs(), false);
    escaping->category = c.category;
    EXPECT_TRUE(plain.getItemHomeDir(manager, Item(escaping)).isEmpty());
    EXPECT_EQ(plain.moduleName(), plain.moduleName());
}

TEST(Paths, FoldersAndArchives)
{
    EXPECT_EQ(getAppDataPath("/"), getAppDataPath() + "/");
    EXPECT_EQ(getAppDataPath("a/b"), getAppDataPath("/a/b"));
    EXPECT_FALSE(QFileInfo::exists(getAppDataPath("a"))) << "only the resources folder is made";

    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(unzip(dir.filePath("missing.zip"), dir.filePath("out"), false, &error));
    EXPECT_EQ(error, QStringLiteral("source zip file not exist"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
    EXPECT_FALSE(zip(dir.filePath("nothing"), dir.filePath("x.zip"), &error));
    EXPECT_EQ(error, QStringLiteral("source file or directory does not exist"));

    ASSERT_TRUE(QDir().mkpath(dir.filePath("pack")));
    ASSERT_TRUE(vex_write_data(dir.filePath("pack/file.txt"), "hello"));
    ASSERT_TRUE(zip(dir.filePath("pack"), dir.filePath("pack.zip"), &error)) << error.toStdString();
    ASSERT_TRUE(zip(dir.filePath("pack"), dir.filePath("pack.zip"), &error)) << "an existing archive is replaced";
    ASSERT_TRUE(unzip(dir.filePath("pack.zip"), dir.filePath("out"), true, &error));
    EXPECT_EQ(vex_read_data(dir.filePath("out/pack/file.txt")), QByteArray("hello"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pack.zip")));

    // A file that is no archive fails to unpack without an error text.
    ASSERT_TRUE(vex_write_data(dir.filePath("broken.zip"), "not an archive"));
    error = QStringLiteral("untouched");
    EXPECT_FALSE(unzip(dir.filePath("broken.zip"), dir.filePath("out2"), true, &error));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("broken.zip"))) << "a failed unpack keeps the archive";

    struct NameCase
    {
        QString name;
        bool safe;
    };
    const NameCase names[] = {{"music", true}, {"a.b-c_1", true}, {"..", false},  {".", false},
                              {"a/b", false},  {"", false},       {"a b", false}, {"..\\\\x", false}};
    for (const NameCase &n : names)
        EXPECT_EQ(isSafePathName(n.name), n.safe) << n.name.toStdString();
}

} // namespace
