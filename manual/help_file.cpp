#include "manual/help_file.h"

#include <utility>

namespace manual {

namespace {

std::vector<std::string>& Directories()
{
    static std::vector<std::string> directories;
    return directories;
}

// The file service's path for a host path: the drive whose root holds it most closely, then
// its components. Empty when no drive holds it.
std::string DosPathOf(platform::FileService& files, const std::string& hostPath)
{
    std::string best;
    std::size_t bestRootLength = 0;
    char bestDrive = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const platform::Result<std::string> mapped = files.HostPath(std::string{letter, ':', '\\'});
        if (!mapped || mapped->empty()) {
            continue;
        }
        const std::string& root = *mapped;
        const bool holds = root == "/" || hostPath.compare(0, root.size() + 1, root + "/") == 0;
        const std::size_t length = root == "/" ? 0 : root.size();
        if (holds && (bestDrive == 0 || length > bestRootLength)) {
            bestDrive = letter;
            bestRootLength = length;
        }
    }
    if (bestDrive == 0) {
        return {};
    }
    std::string dos{bestDrive, ':'};
    for (std::size_t k = bestRootLength; k < hostPath.size(); ++k) {
        dos += hostPath[k] == '/' ? '\\' : hostPath[k];
    }
    return dos;
}

} // namespace

void SetHelpFileDirectories(std::vector<std::string> hostDirectories)
{
    Directories() = std::move(hostDirectories);
}

const std::vector<std::string>& HelpFileDirectories()
{
    return Directories();
}

std::string LocateHelpFile(platform::FileService& files, std::string_view name)
{
    const std::string bare(name);
    if (files.FileExists(bare)) {
        return bare;
    }
    for (const std::string& directory : Directories()) {
        if (directory.empty() || directory.front() != '/') {
            continue;
        }
        std::string host = directory;
        while (host.size() > 1 && host.back() == '/') {
            host.pop_back();
        }
        host += (host == "/" ? "" : "/") + std::string(HelpFileName);
        const std::string dos = DosPathOf(files, host);
        if (dos.empty()) {
            continue;
        }
        // Only the very file named: a name matched without regard to case is another file.
        const platform::Result<std::string> named = files.HostPath(dos);
        if (named && *named == host && files.FileExists(dos)) {
            return dos;
        }
    }
    return {};
}

} // namespace manual
