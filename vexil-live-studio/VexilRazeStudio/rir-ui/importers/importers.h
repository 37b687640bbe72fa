#pragma once
// Importers of other streaming programs' scene collections, one per program,
// asked in a fixed order; each reports through a result code and never logs.
// Documents are scene collections in the collection JSON form. Main thread.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>
#include <string>
#include <vector>

enum class ImportResult : int {
    Success = 0,
    FileMissing = 1,
    NotRecognised = 2,
    FileUnreadable = 3,
    ConversionFailed = 4,
    NoSuchProgram = 5,
};

class Importer
{
public:
    virtual ~Importer() = default;
    // The program identifier, e.g. "RIRStudio".
    virtual std::string Prog() = 0;
    // Converts the file into res; name is the collection name the caller
    // wants (an importer may fill it in when it arrives empty).
    virtual int ImportScenes(const std::string &path, std::string &name, QJsonObject &res) = 0;
    virtual bool Check(const std::string &path) = 0;
    virtual std::string Name(const std::string &path) = 0;
    // Candidate files of this program found on the machine.
    virtual std::vector<std::string> FindFiles() = 0;
};

class StudioImporter final : public Importer
{
public:
    std::string Prog() override { return "RIRStudio"; }
    int ImportScenes(const std::string &path, std::string &name, QJsonObject &res) override;
    bool Check(const std::string &path) override;
    std::string Name(const std::string &path) override;
    std::vector<std::string> FindFiles() override;
};

class ClassicImporter final : public Importer
{
public:
    std::string Prog() override { return "RIRClassic"; }
    int ImportScenes(const std::string &path, std::string &name, QJsonObject &res) override;
    bool Check(const std::string &path) override;
    std::string Name(const std::string &path) override;
    std::vector<std::string> FindFiles() override;
};

// Streamlabs: one JSON node tree per collection beside a manifest.json that
// names the collections.
class SLImporter final : public Importer
{
public:
    std::string Prog() override { return "Streamlabs"; }
    int ImportScenes(const std::string &path, std::string &name, QJsonObject &res) override;
    bool Check(const std::string &path) override;
    std::string Name(const std::string &path) override;
    std::vector<std::string> FindFiles() override;
};

// XSplit Broadcaster: one XML presentation whose placements are the scenes.
class XSplitImporter final : public Importer
{
public:
    std::string Prog() override { return "XSplitBroadcaster"; }
    int ImportScenes(const std::string &path, std::string &name, QJsonObject &res) override;
    bool Check(const std::string &path) override;
    std::string Name(const std::string &) override { return "XSplit Import"; }
    std::vector<std::string> FindFiles() override;
};

// Rebuilds the list: StudioImporter, ClassicImporter, SLImporter, XSplitImporter.
void ImportersInit();
// The program of the first importer that accepts the file; "Null" when the
// file is missing or none does.
std::string DetectProgram(const std::string &path);
// The collection name that program's importer reads; "Null" for an unknown program.
std::string GetSCName(const std::string &path, const std::string &program);
int ImportSCFromProg(const std::string &path, std::string &name, const std::string &program, QJsonObject &res);
// 1 file not found, 2 not recognised, otherwise the importer's result.
int ImportSC(const std::string &path, std::string &name, QJsonObject &res);
// The candidate files of every importer, in the list's order.
std::vector<std::string> ImportersFindFiles();

// The last steps of every importer: source kinds of other systems become this
// system's, and "./" references become absolute paths inside dir (the folder
// of the imported file); references leading outside it stay as they are.
void TranslateOSStudio(QJsonObject &res);
void TranslatePaths(QJsonObject &res, const std::string &dir);
std::string CheckPath(const std::string &path, const std::string &root);
// The JSON value of the text, a bare value (a number, a string, true, null)
// included; false when the text is not JSON.
bool ImporterParseJson(const QByteArray &text, QJsonValue &value);
// The folder holding the file, as the importers pass it to TranslatePaths.
std::string ImporterFolderOf(const std::string &path);
// The names of a folder's files (no folders, no hidden names) whose first
// occurrence of suffix ends the name, each joined to the folder.
std::vector<std::string> ImporterFilesWithSuffix(const std::string &folder, const char *suffix);

// Reads a text line by line. A line ends at the next LF (CR LF counts as LF),
// else at the first 0xFF byte, else at the first NUL; text that no delimiter
// follows is never returned. The text is normalised once and read by offset.
class ImporterLineReader
{
public:
    explicit ImporterLineReader(const std::string &text);
    // The next line without its delimiter; empty, and nothing consumed, when
    // no delimiter follows.
    std::string next();

private:
    std::string text;
    size_t at = 0;
    bool lineFeedsLeft = true;
};
