/*
 * Loads chat templates from JSON, keeps them as lists under the groups "theme" and "my", and turns
 * the lists into buttons. The user's templates enter through getChatTemplateFromsceneCollection,
 * which has to run before initTemplateButtons for them to get buttons. customTemplates is the
 * source of the "my" list, while templateObjects and templateNames span both groups and guide the
 * choice of new ids and titles. Saving merges the current settings into a copy of the selected
 * template, appends it to customTemplates and rebuilds the list. Background buttons come from
 * CategoryChatWidget items and have a button group of their own.
 */
#include "VEXChatTemplateDataHelper.h"
#include "template-button-groups.h"
#include "CategoryChatWidget.h"
#include "main-log.h"

#include "vex-basic-calls.h"
#include <VEXAlertView.h>
#include <VEXCTPropertiesUi.h>
#include <VEXNameDialog.h>
#include <main-window-text.h>
#include <qt-wrappers.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-rsm-manager.h>
#include <vex-ui-pixmap.h>
#include <vex-version.h>

#include <rir/rir-data.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QVersionNumber>

#include <algorithm>
#include <climits>

// The module's resources (a static library's are not registered by themselves).
static void initChatTemplateResources()
{
    // Q_INIT_RESOURCE declares an external function, so it cannot be expanded inside a namespace;
    // moved into the anonymous one below, it would fail to link.
    Q_INIT_RESOURCE(chat_template);
}

namespace {
constexpr char kModule[] = "chat-widget";
constexpr char kBuiltInFile[] = ":/Configs/resource/DefaultResources/chatv2source.json";
constexpr char kThemeGroup[] = "theme";
constexpr char kMyGroup[] = "my";
// A multiple of ten, so that adding a digit in nextCustomId gives an id ending in that digit: 1100
// + 3 is 1103.
constexpr int kFirstCustomId = 1100;

const char *const kColorList[] = {"#755074", "#336E67", "#363E4B", "#475A5E", "#725B5A", "#474566",
                                  "#986E96", "#4B9A90", "#5C6A7E", "#647E85", "#937675", "#656193",
                                  "#523751", "#224D48", "#232932", "#313F42", "#513F3F", "#2F2D43"};

QString policyLibraryPath(const QString &relative)
{
    return vex::rsm::getItemPath(QStringLiteral("library"), vex::rsm::UniqueId{QStringLiteral("library_Policy_PC")},
                                 QStringLiteral("Library_Policy_PC/") + relative);
}

// An unreadable file gives an empty object, whose "version" then reads as 0 in
// initVEXChatTemplateData.
QJsonObject readObject(const QString &path)
{
    QJsonObject object;
    if (!vex_read_json(object, path))
        return {};
    return object;
}

bool isCustomId(int id)
{
    // The cast wraps a negative id to a large value, so it counts as custom too: 1099 is not
    // custom, 1100 and -1 are.
    return unsigned(id) > 1099u;
}

// Writes value at the key path below object, keeping the other keys on the way.
void insertJsonValue(QJsonObject &object, const QStringList &path, const QJsonValue &value)
{
    if (path.isEmpty())
        return;
    if (path.size() == 1) {
        object.insert(path.first(), value);
        return;
    }
    // toObject returns a copy, so the changed child must be put back under its key afterwards. A
    // missing key, or a value that is no object, starts as an empty object: writing 1 at a/b in {}
    // gives {"a":{"b":1}}.
    QJsonObject child = object.value(path.first()).toObject();
    insertJsonValue(child, path.mid(1), value);
    object.insert(path.first(), child);
}

QString colorName(rir_data_t *data, const char *key)
{
    // HexRgb writes "#rrggbb" and drops the alpha; customTemplateFrom stores the background alphas
    // as numbers of their own.
    return vex_qint64_to_qcolor(rir_data_get_int(data, key)).name(QColor::HexRgb);
}

void showInformation(const char *text)
{
    VEXAlertView::information(nullptr, QTStr("Alert.Title"), QTStr(text), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void showWarning(QWidget *parent, const char *text)
{
    RIRMessageBox::warning(parent, QTStr("Alert.Title"), QTStr(text));
}
} // namespace

VEXChatTemplateDataHelper *VEXChatTemplateDataHelper::instance()
{
    static VEXChatTemplateDataHelper helper;
    return &helper;
}

VEXChatTemplateDataHelper::VEXChatTemplateDataHelper()
{
    initChatTemplateResources();
    initVEXChatTemplateData();
}

void VEXChatTemplateDataHelper::reload()
{
    templateLists.remove(QString::fromLatin1(kThemeGroup));
    // The font list is filled by insertion, so without this a second load would list the fonts
    // twice.
    defaultFamilies.clear();
    initVEXChatTemplateData();
}

void VEXChatTemplateDataHelper::initVEXChatTemplateData()
{
    // Serves as a key in the JSON and as the start of the theme picture names. A language other
    // than "ko" falls back to "en".
    templateLanguage =
        vex_get_current_language_short_str() == QLatin1String("ko") ? QStringLiteral("ko") : QStringLiteral("en");
    const QJsonObject downloaded = readObject(policyLibraryPath(QStringLiteral("chatv2source/chatv2source.json")));
    const QJsonObject builtIn = readObject(QString::fromLatin1(kBuiltInFile));
    // On equal versions the downloaded file wins. If it could not be read its version is 0, so a
    // built-in file with version 1 or higher is used instead.
    const QJsonObject &file =
        downloaded.value("version").toInt() < builtIn.value("version").toInt() ? builtIn : downloaded;
    const QJsonArray templates = file.value("default_template").toArray();
    // An empty list leaves 0, as does a first entry without an itemId.
    defaultTemplateId = templates.isEmpty() ? 0 : templates.first().toObject().value("itemId").toInt();
    QList<VEXChatTemplateData> list;
    for (const QJsonValue &value : templates) {
        const QJsonObject object = value.toObject();
        VEXChatTemplateData data;
        data.id = object.value("itemId").toInt();
        data.title = object.value("title").toObject().value(templateLanguage).toString();
        // With language "en" and id 12 the name is "en_12.png", the same in the library folder and
        // in the bundled resources.
        const QString picture = QStringLiteral("%1_%2.png").arg(templateLanguage).arg(data.id);
        data.resourcePath = policyLibraryPath(QStringLiteral("images/chat_source/") + picture);
        data.resourceBackupPath = QStringLiteral(":/resource/images/chat-template-source/") + picture;
        list.append(data);
        // The whole object is kept by id because customTemplateFrom copies it as the base of a
        // user template. The title goes into a set shared by both groups, so a user template
        // cannot be saved under the name of a theme.
        templateObjects.insert(data.id, object);
        templateNames.insert(data.title);
    }
    templateLists.insert(QString::fromLatin1(kThemeGroup), list);
    templateGroupNames = {{0, QString::fromLatin1(kThemeGroup)}, {1, QString::fromLatin1(kMyGroup)}};
    initChatDefaultFamilyData(file.value("default_font_list").toArray());
}

void VEXChatTemplateDataHelper::initChatDefaultFamilyData(const QJsonArray &fonts)
{
    for (const QJsonValue &value : fonts) {
        const QJsonObject entry = value.toObject();
        const QJsonObject names = entry.value("web_qt_family_name").toObject();
        const QJsonObject ui = entry.value("ui_name").toObject().value(templateLanguage).toObject();
        VEXChatDefaultFamily family;
        family.webFamily = names.value("web_family").toString();
        family.qtFamily = names.value("qt_family").toString();
        family.uiName = ui.value("name").toString();
        family.fontSize = names.value(templateLanguage).toObject().value("font_size").toInt();
        family.weight = names.value("weight").toInt();
        family.index = ui.value("index").toInt();
        family.width = ui.value("width").toInt();
        family.resourceName = ui.value("resource_name").toString();
        // Inserting before the first larger index keeps the list sorted, with equal indexes in
        // file order: entries 1, 3, 2 end up as 1, 2, 3.
        auto at = std::find_if(defaultFamilies.begin(), defaultFamilies.end(),
                               [&family](const VEXChatDefaultFamily &other) { return other.index > family.index; });
        defaultFamilies.insert(at, family);
    }
}

void VEXChatTemplateDataHelper::getChatTemplateFromsceneCollection(const QJsonArray &array)
{
    // Just stores the array; the list, ids and names follow when readCutsomVEXChatTemplateData
    // runs.
    customTemplates = array;
}

// Rebuilds the "my" list from customTemplates, so a change to that array shows in the list after
// this call. It is more than a read: it also saves the project at the end, even if nothing
// changed.
void VEXChatTemplateDataHelper::readCutsomVEXChatTemplateData()
{
    templateLists.remove(QString::fromLatin1(kMyGroup));
    QList<VEXChatTemplateData> list;
    for (const QJsonValue &value : customTemplates) {
        const QJsonObject object = value.toObject();
        VEXChatTemplateData data;
        data.id = object.value("itemId").toInt();
        data.title = object.value("title").toString();
        data.backgroundColor = object.value("backgroundColor").toString();
        // The last digit of the id picks one of ten pictures, numbered 1 to 10: id 1103 gets
        // ic_chat_mytheme_4.svg. The unsigned cast keeps the remainder from being negative.
        const QString picture = QStringLiteral("ic_chat_mytheme_%1.svg").arg(unsigned(data.id) % 10 + 1);
        data.resourcePath = policyLibraryPath(QStringLiteral("images/chat_source/") + picture);
        data.resourceBackupPath = QStringLiteral(":/resource/images/chat-template-source/") + picture;
        list.append(data);
        templateObjects.insert(data.id, object);
        templateNames.insert(data.title);
    }
    templateLists.insert(QString::fromLatin1(kMyGroup), list);
    vex_basic_save_project();
}

QString VEXChatTemplateDataHelper::getDefaultTitle() const
{
    // At least one round is needed, or an empty name set would give an empty title. With "My Theme
    // - 1" and "My Theme - 3" taken, the result is "My Theme - 2".
    const int count = qMax(1, int(templateNames.size()));
    QString title;
    for (int n = 1; n <= count; ++n) {
        title = QStringLiteral("My Theme - %1").arg(n);
        if (!templateNames.contains(title))
            break;
    }
    return title;
}

int VEXChatTemplateDataHelper::nextCustomId(int selectedId) const
{
    const qint64 largest = templateObjects.isEmpty() ? 0 : templateObjects.lastKey();
    // Rounding the largest id down to a hundred and adding 100 exceeds every known id, as long as
    // selectedId is not negative. Both added parts are multiples of 100, so the last digit of
    // selectedId, which picks the picture, survives: 3 selected and 1103 largest gives 3 + 1100 +
    // 100 = 1203. The sum is 64-bit because basing new templates on the newest one nearly doubles
    // the id each time and would overflow an int.
    const qint64 id = qint64(selectedId) + (largest - largest % 100) + 100;
    // A sum below the custom range is refused as well, so that isCustomId holds for the result: 3
    // selected and 12 largest gives 103, and the search below then starts at 1103.
    if (id > 1099 && id <= INT_MAX)
        return int(id);
    // Past the range: the smallest free user id with the selected template's last digit.
    const int digit = int(((selectedId % 10) + 10) % 10);
    // Steps of ten keep the digit. The 64-bit counter can pass INT_MAX and so end the loop, where
    // an int would overflow.
    for (qint64 candidate = kFirstCustomId + digit; candidate <= INT_MAX; candidate += 10)
        if (!templateObjects.contains(int(candidate)))
            return int(candidate);
    // 0 lies outside the custom range and tells saveCustomObj that no id is left.
    return 0;
}

bool VEXChatTemplateDataHelper::saveCustomObj(const RIRData &settings, int selectedId)
{
    // The limit is tested before the dialog, so the user is not asked for a name that could not be
    // kept.
    if (customTemplates.size() >= kMaxCustomTemplates) {
        showInformation("ChatTemplate.Over.Number.Ten");
        return false;
    }
    const QString suggested = getDefaultTitle();
    bool accepted = false;
    // An empty or taken name brings the dialog back with the same suggestion; the loop ends on a
    // usable name or when the dialog is cancelled.
    for (;;) {
        raisePropertyView();
        if (!VEXNameDialog::AskForName(nullptr, QTStr("ChatTemplate.Rename.Title"),
                                       QTStr("ChatTemplate.Rename.Content"), enteredName, suggested, 100))
            break;
        const QString name = QString::fromStdString(enteredName);
        if (name.isEmpty()) {
            showWarning(nullptr, "NoNameEntered.Text");
            continue;
        }
        if (templateNames.contains(name)) {
            showWarning(nullptr, "ChatTemplate.Rename.Exist");
            continue;
        }
        accepted = true;
        break;
    }
    raisePropertyView();
    if (!accepted)
        return false;
    const int id = nextCustomId(selectedId);
    // Nothing has been stored up to here, so giving up leaves the templates as they were.
    if (id == 0) {
        VEX_LOG_WARN(kModule, "no free id for a new chat template");
        return false;
    }
    QJsonObject object = customTemplateFrom(settings, selectedId, QString::fromStdString(enteredName));
    // The copied base still carries the id of the selected template. It must be replaced before
    // the append, or both templates would share one key in templateObjects.
    object.insert("itemId", id);
    customTemplates.append(object);
    // Brings the new template into the list and lookup tables and saves the project; its button is
    // made by the next initTemplateButtons.
    readCutsomVEXChatTemplateData();
    return true;
}

QJsonObject VEXChatTemplateDataHelper::customTemplateFrom(const RIRData &settings, int selectedId,
                                                          const QString &title) const
{
    // Starting from the selected template preserves the keys that are not written below. An
    // unknown id starts from an empty object, and insertJsonValue creates the levels as needed.
    QJsonObject object = templateObjects.value(selectedId);
    rir_data_t *root = settings.Get();
    RIRDataAutoRelease font(rir_data_get_obj(root, "Chat.Font"));
    RIRDataAutoRelease text(rir_data_get_obj(root, "Chat.Text.Color"));
    RIRDataAutoRelease background(rir_data_get_obj(root, "Chat.Bk.Color"));
    RIRDataAutoRelease display(rir_data_get_obj(root, "Chat.Display"));
    RIRDataAutoRelease options(rir_data_get_obj(root, "Chat.Options"));
    RIRDataAutoRelease motion(rir_data_get_obj(root, "Chat.Motion"));
    const QString lang = templateLanguage;
    // The slash is the only separator: "chat_sort/chat_wrap/is_check" nests three levels, while
    // "Chat.Bk.Control" with its dots stays a single key.
    auto put = [&object](const QString &path, const QJsonValue &value) {
        insertJsonValue(object, path.split(QLatin1Char('/')), value);
    };
    auto str = [](rir_data_t *data, const char *key) { return QString::fromUtf8(rir_data_get_string(data, key)); };
    auto num = [](rir_data_t *data, const char *key) { return double(rir_data_get_int(data, key)); };
    // Themes hold the title as an object with one text per language. A user template replaces it
    // with a plain string, which is the form readCutsomVEXChatTemplateData reads.
    put("title", title);
    // bounded(n) returns 0 to n - 1, so the index fits the array, and colours can be added without
    // a change here.
    put("backgroundColor",
        QString::fromLatin1(kColorList[QRandomGenerator::global()->bounded(int(std::size(kColorList)))]));
    const QString d = QStringLiteral("properties/chat_display_properties/");
    put(d + "platform_type/platform_list", str(display, "selectPlatformList"));
    put(d + "platform_icon_display/platform_icon/is_check", rir_data_get_bool(display, "isCheckPlatformIcon"));
    put(d + "platform_icon_display/level_icon/is_check", rir_data_get_bool(display, "isCheckLevelIcon"));
    put(d + "platform_icon_display/id_icon/is_check", rir_data_get_bool(display, "isCheckIdIcon"));
    const QString o = QStringLiteral("properties/chat_options_properties/");
    put(o + "chat_sort/chat_wrap/is_check", rir_data_get_bool(options, "isCheckChatWrap"));
    put(o + "chat_sort/chat_wrap/is_enable", rir_data_get_bool(options, "isEnableChatWrap"));
    put(o + "chat_sort/chat_align/is_left", rir_data_get_bool(options, "isCheckLeftChatAlign"));
    put(o + "chat_sort/chat_align/is_enable", rir_data_get_bool(options, "isEnableChatAlign"));
    put(o + "chat_disapper_effect/is_on", rir_data_get_bool(options, "isCheckChatDisapperEffect"));
    put(o + "chat_box_size/width", num(root, "chatWidth"));
    put(o + "chat_box_size/height", num(root, "chatHeight"));
    static const char *const styles[] = {"shaking", "random", "wave"};
    // 0, 1 and 2 map to the names above; a value outside that range is stored as an empty string
    // instead of reading past the array.
    const long long style = rir_data_get_int(motion, "chatMotionStyle");
    put("properties/chat_motion_properties/motion_style",
        style >= 0 && style < 3 ? QString::fromLatin1(styles[style]) : QString());
    put("properties/chat_motion_properties/is_check", rir_data_get_bool(motion, "isCheckChatMotion"));
    const QString f = QStringLiteral("properties/chat_font_properties/");
    // Family and style are written for the current language alone; an entry for the other language
    // stays as the base template had it.
    put(f + "common_font/selected_font/family/" + lang, str(font, "chatFontFamily"));
    put(f + "common_font/selected_font/style/" + lang, str(font, "chatFontStyle"));
    put(f + "font_size/size_pt", num(font, "chatFontSize"));
    put(f + "font_outLine_color/outLine_size_pt", num(font, "chatFontOutlineSize"));
    put(f + "font_outLine_color/default_color_rgb_code", colorName(font, "chatFontOutlineColor"));
    const QString t = QStringLiteral("properties/chat_text_color_properties/");
    put(t + "common_nick_text_color/is_single_color", rir_data_get_bool(text, "isCheckNickTextSingleColor"));
    put(t + "common_nick_text_color/default_color_rgb_code", colorName(text, "nickTextDefaultColor"));
    put(t + "manager_nick_text_color/default_color_rgb_code", colorName(text, "mgrNickTextColor"));
    put(t + "subcribe_text_color/default_color_rgb_code", colorName(text, "subcribeTextColor"));
    put(t + "message_text_color/default_color_rgb_code", colorName(text, "messageTextColor"));
    const QString b = QStringLiteral("properties/chat_background_color_properties/");
    put(b + "single_background_color/default_color_rgb_code", colorName(background, "chatSingleBkColor"));
    put(b + "single_background_color/color_alpha", num(background, "chatSingleBkAlpha"));
    // 1 means "bibid"; any other value is stored as "pastel".
    put(b + "single_background_color/color_style",
        rir_data_get_int(background, "chatSingleColorStyle") == 1 ? QStringLiteral("bibid") : QStringLiteral("pastel"));
    put(b + "single_background_color/is_check", rir_data_get_bool(background, "isCheckChatSingleBkColor"));
    put(b + "total_background_color/default_color_rgb_code", colorName(background, "chatTotalBkColor"));
    put(b + "total_background_color/color_alpha", num(background, "chatTotalBkAlpha"));
    put(b + "total_background_color/is_check", rir_data_get_bool(background, "isCheckChatTotalBkColor"));
    put(b + "chat_window_alpha", num(background, "chatWindowAlpha"));
    const QString k = QStringLiteral("properties/chat_background_template_properties/");
    put(k + "Chat.Bk.Control", num(root, "Chat.Bk.Control"));
    put(k + "Chat.Bk.Template.List", num(root, "Chat.Bk.Template.List"));
    put(k + "Chat.Bk.Color.Mode", num(root, "Chat.Bk.Color.Mode"));
    put(k + "Chat.Bk.Color.Mode.Default", num(root, "Chat.Bk.Color.Mode.Default"));
    put(k + "Chat.Bk.Color.Mode.Custom", str(root, "Chat.Bk.Color.Mode.Custom"));
    return object;
}

void VEXChatTemplateDataHelper::updateCustomTemplateName(const QString &name, int id)
{
    for (int i = 0; i < customTemplates.size(); ++i) {
        // This is a copy, so it has to be written back with replace for the rename to take effect.
        // An id that is not found changes nothing.
        QJsonObject object = customTemplates.at(i).toObject();
        if (object.value("itemId").toInt() != id)
            continue;
        // The old title is released before the new one is added. In the reverse order, renaming a
        // template to its present name would drop that name from the set.
        templateNames.remove(object.value("title").toString());
        object.insert("title", name);
        customTemplates.replace(i, object);
        templateNames.insert(name);
        return;
    }
}

void VEXChatTemplateDataHelper::removeCustomTemplate(int id)
{
    for (int i = 0; i < customTemplates.size(); ++i) {
        const QJsonObject object = customTemplates.at(i).toObject();
        if (object.value("itemId").toInt() == id) {
            customTemplates.removeAt(i);
            templateNames.remove(object.value("title").toString());
            // The id stays in templateObjects, so nextCustomId still counts it when it picks a new
            // one.
            break;
        }
    }
    QButtonGroup *group = templateButtonGroups.value(QString::fromLatin1(kMyGroup));
    // There is no group before initTemplateButtons has run, and no button for an id without one;
    // both cases end here quietly.
    if (QAbstractButton *button = group ? group->button(id) : nullptr) {
        group->removeButton(button);
        button->setParent(nullptr);
        // The button is destroyed at once, so this must not be called from a signal handler of
        // that same button.
        delete button;
    }
}

void VEXChatTemplateDataHelper::initTemplateGroup()
{
    // Drops the pointers without deleting the groups, so the map should be empty on entry, as it
    // is when initTemplateButtons calls this. The new groups have no parent;
    // clearChatTemplateButton deletes them.
    templateButtonGroups.clear();
    for (auto it = templateLists.cbegin(); it != templateLists.cend(); ++it) {
        auto *group = new QButtonGroup;
        group->setExclusive(true);
        templateButtonGroups.insert(it.key(), group);
    }
}

void VEXChatTemplateDataHelper::initTemplateButtons()
{
    // Must come first: it creates the "my" list, and initTemplateGroup makes groups just for the
    // lists that exist.
    readCutsomVEXChatTemplateData();
    if (templateButtonGroups.isEmpty())
        initTemplateGroup();
    for (auto it = templateLists.cbegin(); it != templateLists.cend(); ++it) {
        QButtonGroup *group = templateButtonGroups.value(it.key());
        if (!group)
            continue;
        // An id that already has a button in one of the groups is skipped, so repeated calls add
        // buttons for new templates only.
        for (const VEXChatTemplateData &data : it.value())
            if (findTemplateGroupStr(data.id).isEmpty())
                new ChatTemplate(group, data.id, data.title, data.resourceBackupPath, isCustomId(data.id),
                                 data.backgroundColor);
    }
    initchatBKTemplateButtons();
}

void VEXChatTemplateDataHelper::initchatBKTemplateButtons()
{
    // Created once and then kept: clearChatTemplateButton empties this group but does not delete
    // it.
    if (!backgroundButtons)
        backgroundButtons = new QButtonGroup;
    const QVersionNumber version(vex_get_vexil_version_major(), vex_get_vexil_version_minor(),
                                 vex_get_vexil_version_patch());
    const bool korean = vex_is_match_current_language(QLocale::Korean);
    for (const vex::rsm::Item &item : CategoryChatWidget::instance().getItems()) {
        const QString limit = item.attr(QStringList{"properties", "versionLimit"}).toString();
        const QByteArray itemId = item.itemId().toUtf8();
        if (!limit.isEmpty()) {
            // The result has three states: no value for a limit that cannot be parsed, false for a
            // version that does not meet it, and true. The first two skip the item; an item
            // without a limit is always offered.
            const std::optional<bool> met = vex_check_version(limit.toUtf8(), version);
            if (!met) {
                VEX_LOG_WARN(kModule, "item: %s, version: %s is a wrong format", itemId.constData(),
                             qUtf8Printable(limit));
                continue;
            }
            if (!*met) {
                VEX_LOG_INFO(kModule, "item: %s, version: %s cannot be supported", itemId.constData(),
                             qUtf8Printable(limit));
                continue;
            }
        }
        const int number = item.attr(QStringList{"properties", "itemNo"}).toInt();
        // itemNo is the button id. On a later call the button found under it just gets the current
        // picture file, so a fresh download shows without a second button.
        if (auto *existing = qobject_cast<ChatTemplate *>(backgroundButtons->button(number))) {
            existing->updateTemplateRes(item.file(0));
            continue;
        }
        const QString text = item.attr(QStringList{"properties", "item_name", korean ? "ko" : "en"}).toString();
        auto *button = new ChatTemplate(backgroundButtons, number, text, item.file(0), false, QString());
        // Makes sure the button is registered under itemNo, since the lookup above relies on that
        // id. QButtonGroup::id returns -1 for a button that is not in the group.
        if (backgroundButtons->id(button) != number)
            backgroundButtons->addButton(button, number);
    }
}

QButtonGroup *VEXChatTemplateDataHelper::getTemplateButtons(const QString &groupName)
{
    // The name is matched in lower case, so "Theme" finds "theme". An unknown group gives a null
    // pointer, and the background group cannot be reached this way.
    return templateButtonGroups.value(groupName.toLower());
}

void VEXChatTemplateDataHelper::resetButtonStyle()
{
    for (QButtonGroup *group : templateButtonGroups) {
        if (!group)
            continue;
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the loop and restored after it.
        group->setExclusive(false);
        for (QAbstractButton *button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    if (backgroundButtons)
        for (QAbstractButton *button : backgroundButtons->buttons())
            button->setChecked(false);
}

QString VEXChatTemplateDataHelper::findTemplateGroupStr(const int &id)
{
    return vex_template_group_of(templateButtonGroups, id);
}

void VEXChatTemplateDataHelper::removeParent()
{
    // A Qt parent deletes its children, so this has to run before the widget showing the buttons
    // is destroyed. The buttons stay in their groups and can be placed in a new view.
    for (QButtonGroup *group : templateButtonGroups)
        if (group)
            for (QAbstractButton *button : group->buttons())
                button->setParent(nullptr);
    if (backgroundButtons)
        for (QAbstractButton *button : backgroundButtons->buttons())
            button->setParent(nullptr);
}

void VEXChatTemplateDataHelper::clearChatTemplateButton()
{
    for (QButtonGroup *group : templateButtonGroups) {
        if (!group)
            continue;
        // buttons() returns a list of its own, so removing from the group inside the loop does not
        // disturb the iteration.
        for (QAbstractButton *button : group->buttons()) {
            group->removeButton(button);
            button->setParent(nullptr);
            delete button;
        }
        group->setParent(nullptr);
        delete group;
    }
    // The empty map is what makes the next initTemplateButtons create the groups again.
    templateButtonGroups.clear();
    if (backgroundButtons)
        for (QAbstractButton *button : backgroundButtons->buttons()) {
            backgroundButtons->removeButton(button);
            button->setParent(nullptr);
            delete button;
        }
}

void VEXChatTemplateDataHelper::checkChatBkRes(const std::function<void(bool)> &callback)
{
    vex::rsm::getResourceManager()->checkCategory(
        QString::fromLatin1(CategoryChatWidget::kCategoryId), vex::rsm::Receiver(qApp),
        [callback](vex::rsm::Category category, bool ok) {
            // A failed check starts a download if the category is known; without one there is
            // nothing to fetch, and the failure alert is shown directly.
            if (!ok) {
                if (category)
                    CategoryChatWidget::instance().download();
                else
                    VEXChatTemplateDataHelper::instance()->allDownloadedChatBKRes(category, false);
            }
            // Reports the result of the check, not of a download started above. An empty callback
            // is allowed.
            if (callback)
                callback(ok);
        });
}

void VEXChatTemplateDataHelper::allDownloadedChatBKRes(vex::rsm::Category category, bool ok)
{
    if (ok) {
        VEX_LOG_INFO(kModule, "chat widget background update success");
        emit loadechatWidgetBKRes(true, true);
        return;
    }
    raisePropertyView();
    if (vex_show_download_failed_alert(nullptr) == QDialogButtonBox::Ok) {
        VEX_LOG_INFO(kModule, "chat widget background: User select retry download.");
        // The lambda holds its own copy of category, as the parameter may be gone when it runs.
        // Without a category the retry leads back to this function, so the alert returns until the
        // user declines.
        vex_async_call(qApp, [category] {
            if (category)
                CategoryChatWidget::instance().download();
            else
                VEXChatTemplateDataHelper::instance()->allDownloadedChatBKRes(category, false);
        });
        return;
    }
    VEX_LOG_INFO(kModule, "chat widget background: User select quit download.");
    // The second argument carries the outcome: true after a successful update, false once the user
    // gives up. Choosing a retry emits nothing at this point.
    emit loadechatWidgetBKRes(true, false);
}

void VEXChatTemplateDataHelper::raisePropertyView()
{
    // Does nothing while no properties window exists. raise changes just the stacking order, so
    // activateWindow is needed to ask for the keyboard focus.
    if (QWidget *window = vex_basic_properties_window()) {
        window->raise();
        window->activateWindow();
    }
}
