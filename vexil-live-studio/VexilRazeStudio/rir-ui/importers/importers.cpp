/*
 * Keeps the one list of importers and sends each request to an entry of it: the first whose Check
 * accepts the file, or the one whose Prog equals a given identifier. ImportersInit has to run
 * first, because with an empty list detection answers "Null", a lookup by identifier finds nothing
 * and no candidate files come back. ImportSC joins both routes, detecting the program and then
 * importing by its identifier. The JSON, folder and line helpers below use no shared state.
 */
#include "importers.h"

#include <rir/platform.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {
std::vector<std::unique_ptr<Importer>> importers;

// The pointer is borrowed from the list and dies with its entry at the next ImportersInit; null
// means that no importer has this identifier.
Importer *importerOf(const std::string &program)
{
    for (const std::unique_ptr<Importer> &importer : importers)
        if (importer->Prog() == program)
            return importer.get();
    return nullptr;
}
} // namespace

void ImportersInit()
{
    while (!importers.empty())
        importers.pop_back();
    // The order decides detection: when two importers accept the same file, the earlier one gets
    // it.
    importers.push_back(std::make_unique<StudioImporter>());
    importers.push_back(std::make_unique<ClassicImporter>());
    importers.push_back(std::make_unique<SLImporter>());
    importers.push_back(std::make_unique<XSplitImporter>());
}

std::string DetectProgram(const std::string &path)
{
    if (!os_file_exists(path.c_str()))
        return "Null";
    for (const std::unique_ptr<Importer> &importer : importers)
        if (importer->Check(path))
            return importer->Prog();
    return "Null";
}

std::string GetSCName(const std::string &path, const std::string &program)
{
    Importer *importer = importerOf(program);
    return importer ? importer->Name(path) : "Null";
}

int ImportSCFromProg(const std::string &path, std::string &name, const std::string &program, QJsonObject &res)
{
    if (!os_file_exists(path.c_str()))
        return int(ImportResult::FileMissing);
    Importer *importer = importerOf(program);
    return importer ? importer->ImportScenes(path, name, res) : int(ImportResult::NoSuchProgram);
}

int ImportSC(const std::string &path, std::string &name, QJsonObject &res)
{
    // DetectProgram answers "Null" for a missing file too, so this test is what keeps FileMissing
    // apart from NotRecognised.
    if (!os_file_exists(path.c_str()))
        return int(ImportResult::FileMissing);
    const std::string program = DetectProgram(path);
    if (program == "Null")
        return int(ImportResult::NotRecognised);
    return ImportSCFromProg(path, name, program, res);
}

std::vector<std::string> ImportersFindFiles()
{
    std::vector<std::string> files;
    for (const std::unique_ptr<Importer> &importer : importers) {
        std::vector<std::string> found = importer->FindFiles();
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

bool ImporterParseJson(const QByteArray &text, QJsonValue &value)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError) {
        value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        return true;
    }
    // The document reader takes only objects and arrays, so a bare value is
    // read as the one element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]", &error);
    // Empty text becomes "[]" with no element and "1,2" becomes an array of two, so the size test
    // rejects both; value is left untouched then.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return false;
    value = wrapped.array().first();
    return true;
}

std::vector<std::string> ImporterFilesWithSuffix(const std::string &folder, const char *suffix)
{
    std::vector<std::string> files;
    os_dir_t *dir = os_opendir(folder.c_str());
    if (!dir)
        return files;
    const std::string wanted(suffix);
    while (os_dirent *entry = os_readdir(dir)) {
        const std::string name = entry->d_name;
        if (entry->directory || name.empty() || name.front() == '.')
            continue;
        // With the suffix ".json", "a.json" is taken but "a.json.json" is not, as its first match
        // ends before the name does. The folder must bring its own trailing slash.
        const size_t at = name.find(wanted);
        if (at != std::string::npos && at + wanted.size() == name.size())
            files.push_back(folder + name);
    }
    os_closedir(dir);
    return files;
}

ImporterLineReader::ImporterLineReader(const std::string &source)
{
    // Every CR directly before an LF goes, also in runs ("\r\r\n" is one line end).
    text.reserve(source.size());
    for (const char c : source) {
        if (c == '\n')
            while (!text.empty() && text.back() == '\r')
                text.pop_back();
        text.push_back(c);
    }
}

std::string ImporterLineReader::next()
{
    size_t end = std::string::npos;
    // The offset only moves forward, so once a search finds no LF none can follow, and later calls
    // skip that scan.
    if (lineFeedsLeft) {
        end = text.find('\n', at);
        lineFeedsLeft = end != std::string::npos;
    }
    if (end == std::string::npos)
        end = text.find('\xFF', at);
    if (end == std::string::npos)
        end = text.find('\0', at);
    // The offset stays put, so further calls return empty as well; a caller can't tell this from a
    // blank line.
    if (end == std::string::npos)
        return {};
    std::string line = text.substr(at, end - at);
    at = end + 1;
    return line;
}
