#pragma once
// Conversion steps of single importers, callable on their own: Streamlabs'
// hotkey lists and XSplit's items, plug-in items and colours.
#include <QDomNode>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <string>

// Adds one member per entry of the Streamlabs hotkey list to hotkeys: the
// librir hotkey name of its action mapped to its key combinations. name ends
// the names of the two visibility actions (the shown source's name).
void get_hotkey_bindings(QJsonObject &hotkeys, const QJsonValue &entries, const QString &name);

// Scene items of one placement, from node (its first child) and every sibling
// after it; a source met for the first time is appended to sources, which
// holds the scenes too. node is a null node on return.
void parse_items(QDomNode &node, QJsonArray &items, QJsonArray &sources);
// A copy of the first element whose "src_id" text equals id; null when none.
QJsonValue get_source_with_id(const QString &id, const QJsonArray &sources);

// The source kind of an XSplit plug-in item (empty when it has none) and the
// settings its text gives.
struct XSplitPlugin
{
    QString kind;
    QJsonObject settings;
};
XSplitPlugin translate_plugin(const QString &text);

// A hexadecimal colour text, with or without a leading "#", as 32 bits; 0 for
// the empty text and for any text that is not hexadecimal.
int32_t hex_string_to_int(std::string text);
