// A working directory for the commands of tessaly-convert: the file service on a temporary
// drive C:, the command line run with its output kept, and the files read back.
#pragma once

#include "convert/command_line.h"
#include "support/storage_rig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::string SlurpFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The regular files of a folder (not below it) with their bytes.
inline std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.is_regular_file() && !e.is_symlink()) {
            files[e.path().filename().string()] = SlurpFile(e.path());
        }
    }
    return files;
}

inline std::string VcardOf(const std::string& name, const std::string& more = "")
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\n" + more + "END:VCARD\r\n";
}

class CommandRig : public ::testing::Test {
public:
    StorageRig rig;
    std::ostringstream out;
    std::ostringstream err;

    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        convert::Environment env{*rig.files, rig.notices, out, err, rig.clock};
        env.workingDirectory = rig.dir.path().string();
        const std::string root = rig.dir.path().string();
        env.servicePath = [root](const std::string& host) {
            return "C:\\" + std::filesystem::relative(host, root).string();
        };
        return convert::RunCommandLine(args, env);
    }
    std::string Input(const std::string& name, const std::string& bytes)
    {
        return rig.dir.Write("in/" + name, bytes).string();
    }
    std::string Data(const std::string& name) { return SlurpFile(rig.dir.path() / name); }
    std::filesystem::path Path(const std::string& relative) const
    {
        return rig.dir.path() / relative;
    }
    // Imports the cards as the data file NAME; fails the test when the import does.
    void ImportCards(const std::string& name, const std::string& cards,
                     const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args{"import", "--replace"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(Input(name + ".vcf", cards));
        args.push_back(name);
        ASSERT_EQ(Run(args), 0) << err.str();
    }
};

} // namespace testsupport
