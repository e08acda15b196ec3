/*
 * Opens the tables for a command, turns command-line paths into host and file-service paths, and
 * moves whole files in and out. WriteHostFile and ReadServiceFile take a host path and convert it
 * through ServicePathOf themselves, so callers hand them the host path, not the service's.
 * ReadWholeFile takes the service's path directly. Writing reports its failure through the
 * notices; reading only returns it.
 */
#include "convert/command_support.h"

#include "console/utilities.h"
#include "platform/file_service.h"
#include "records/data_files.h"
#include "records/recovery_replay.h"
#include "records/whole_file.h"

#include <algorithm>
#include <cstdint>

namespace convert {

namespace fs = std::filesystem;

// `store` is built from `model`, so `model` has to stay declared before it in Tables.
Tables::Tables(Environment& env) : store{model, env.files, env.notices, env.clock}
{
    opened = OpenDataDirectory(env, store);
}

bool MayWriteOverJournal(Tables& t, Environment& env, const std::string& name)
{
    const std::string base = records::SetPath(t.model, name, "");
    if (!records::RecoveryJournalHoldsChanges(t.store, base)) {
        return true;
    }
    env.err << "tessaly-convert: " << name << " has changes that were never saved, in " << name
            << records::RecoveryExtension << ".\n"
            << "  Open " << name << " in tessaly first: Y puts the changes back into the list"
            << " (they are saved when you leave the edit screen), N keeps them aside as " << name
            << records::RecoveryExtension << records::KeptAsideSuffix
            << ". Then run the command again.\n";
    return false;
}

std::string Counted(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string HostPathOf(const Environment& env, const std::string& path)
{
    // The path is tidied as text alone: with a working directory of /w, "a/../b.vcf" becomes
    // /w/b.vcf. No link is followed and the file need not exist.
    fs::path p(path);
    if (p.is_relative()) {
        p = (env.workingDirectory.empty() ? fs::current_path() : fs::path(env.workingDirectory)) /
            p;
    }
    return p.lexically_normal().string();
}

std::string ServicePathOf(const Environment& env, const std::string& hostPath)
{
    return env.servicePath ? env.servicePath(hostPath) : hostPath;
}

std::string LowerExtensionOf(const std::string& name)
{
    return console::LowerCased(fs::path(name).extension().string());
}

bool WriteHostFile(Environment& env, const std::string& hostPath, const std::string& bytes)
{
    const std::string path = ServicePathOf(env, hostPath);
    const platform::Result<platform::FileHandle> created = env.files.CreateFile(path, 0);
    platform::FileStatus status = created.Status();
    if (created) {
        const platform::FileHandle h = *created;
        std::uint32_t moved = 0;
        env.files.WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, status);
        // The file is closed even after a failed write. The first failure is the one told; the
        // status of the close counts when the write went well.
        const platform::FileStatus closed = env.files.CloseFile(h);
        if (status == platform::FileStatus::Ok) {
            status = closed;
        }
    }
    if (status != platform::FileStatus::Ok) {
        env.notices.FileError(path, status, records::Direction::Write);
        return false;
    }
    return true;
}

platform::FileStatus ReadWholeFile(platform::FileService& files, const std::string& path,
                                   std::string& bytes)
{
    bytes.clear();
    records::WholeFileOptions options;
    options.missingFails = true;
    records::WholeFile file = records::ReadWholeFile(files, path, options);
    if (!file.Read()) {
        return file.status;
    }
    // Fewer or more bytes than the file's size is a failure, and `bytes` stays empty as cleared
    // above.
    if (file.bytes.size() != file.size) {
        return platform::Status::Short;
    }
    bytes = std::move(file.bytes);
    return platform::Status::Ok;
}
bool ReadServiceFile(Environment& env, const std::string& hostPath, std::string& bytes)
{
    return ReadWholeFile(env.files, ServicePathOf(env, hostPath), bytes) == platform::Status::Ok;
}

bool IsPlainName(std::string_view name)
{
    // The cast lets bytes of 0x80 and up through where char is signed, so accented names pass.
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char ch) {
        return ch == '\\' || std::uint8_t(ch) < 0x20 || ch == 0x7F;
    });
}

bool IsRegularCard(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, not its target. With `ec` given, a missing name
    // yields false instead of an exception.
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

} // namespace convert
