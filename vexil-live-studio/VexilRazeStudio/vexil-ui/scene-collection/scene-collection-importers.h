#pragma once
// Importers of collection files. Only this program's own JSON form (".json",
// ".vsc") is recognised; no other program's files are known on this system.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <string>

void ImportersInit();
// The importer that accepts the file, "Null" when the file is missing or none does.
std::string DetectProgram(const std::string &path);
// The collection name that program's importer reads; "Null" for an unknown program.
std::string GetSCName(const std::string &path, const std::string &program);
// 1 file not found, 2 not recognised, otherwise the conversion's result
// (0 with result filled).
int ImportSC(const std::string &path, std::string &name, QJsonObject &result);
// The collection files of the known programs.
std::vector<std::string> ImportersFindFiles();
