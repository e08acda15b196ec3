// DOS paths mapped onto the host file system.
//
// Drives are host directories. A DOS path is resolved one component at a time against the
// entries that exist: the exact spelling, else the first case-insensitive match in byte
// order, else the spelling asked for (so new files get the program's own spelling). ".."
// stops at the drive's root. The whole host path goes to the host; nothing is cut short.

#include "platform/dos_paths.h"

#include "platform/ascii.h"
#include "platform/file_service_impl.h"
#include "platform/host_paths.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<std::string> SplitComponents(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (IsSeparator(c)) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// 1..8 characters, optionally a dot and 1..3 more, none of them a blank, a control
// character or one DOS reserves.
bool Fits83(const std::string& name)
{
    static const std::string Reserved = "\"*+,/:;<=>?[\\]|";
    std::size_t dot = name.find('.');
    std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
    if (baseLength < 1 || baseLength > 8) {
        return false;
    }
    if (dot != std::string::npos) {
        std::size_t extLength = name.size() - dot - 1;
        if (extLength < 1 || extLength > 3 || name.find('.', dot + 1) != std::string::npos) {
            return false;
        }
    }
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            continue;
        }
        if (u <= 0x20 || u >= 0x7F || Reserved.find(c) != std::string::npos) {
            return false;
        }
    }
    return true;
}

namespace {

// A name in the blank-padded 8 + 3 form DOS matches patterns in. In a pattern "*" fills
// the rest of its part with "?".
std::array<char, 11> Padded83(const std::string& text)
{
    std::array<char, 11> out;
    out.fill(' ');
    std::size_t dot = text.find('.');
    std::string base = text.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto fill = [&out](const std::string& part, std::size_t first, std::size_t width) {
        for (std::size_t k = 0; k < width && k < part.size(); ++k) {
            if (part[k] == '*') {
                for (std::size_t j = k; j < width; ++j) {
                    out[first + j] = '?';
                }
                return;
            }
            out[first + k] = UpperAscii(part[k]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

} // namespace

// "?" matches any character, also the padding after a short name or extension.
bool MatchesPattern(const std::string& pattern, const std::string& name)
{
    if (pattern.empty()) {
        return false;
    }
    std::array<char, 11> p = Padded83(pattern);
    std::array<char, 11> n = Padded83(name);
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] != '?' && p[k] != n[k]) {
            return false;
        }
    }
    return true;
}

bool IsDriveText(const std::string& text)
{
    if (text.empty() || !IsAsciiLetter(text[0])) {
        return false;
    }
    return text.size() == 1 || (text.size() == 2 && text[1] == ':') ||
           (text.size() == 3 && text[1] == ':' && IsSeparator(text[2]));
}

namespace {

// Adds a component to a host path (a component holds no '/').
void AppendComponent(std::string& host, std::string_view name)
{
    if (host != "/") {
        host += '/';
    }
    host += name;
}

} // namespace

FileService::Impl::Resolved FileService::Impl::Resolve(const std::string& dosPath) const
{
    Resolved out;
    if (dosPath.empty()) {
        out.status = Status::PathNotFound;
        return out;
    }
    char drive = currentDrive;
    std::string_view rest = dosPath;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (!IsAsciiLetter(dosPath[0])) {
            out.status = Status::InvalidDrive;
            return out;
        }
        drive = UpperAscii(dosPath[0]);
        rest.remove_prefix(2);
    }
    const auto root = roots.find(drive);
    if (root == roots.end()) {
        out.status = Status::InvalidDrive;
        return out;
    }
    // The host path grows a component at a time.
    out.host = root->second;
    const std::size_t rootSize = out.host.size();
    const bool absolute = !rest.empty() && IsSeparator(rest[0]);
    if (!absolute) {
        if (auto dir = currentDirs.find(drive); dir != currentDirs.end()) {
            for (const std::string& component : dir->second) {
                AppendComponent(out.host, component);
            }
        }
    }
    const std::string_view directory = absolute ? KeptDirectory(drive, rest, out) : "";
    ResolveComponents(drive, directory, rest, rootSize, out);
    return out;
}

std::string_view FileService::Impl::KeptDirectory(char drive, std::string_view& rest,
                                                  Resolved& out) const
{
    const auto last = std::find_if(rest.rbegin(), rest.rend(), IsSeparator);
    const std::string_view directory =
        rest.substr(0, rest.size() - std::size_t(last - rest.rbegin()));
    const KeptListingsIo::Prefix* kept = listings->FoundPrefix(drive, directory);
    if (kept == nullptr) {
        return directory;
    }
    // Room for the last part at once.
    out.host.reserve(kept->host.size() + 1 + rest.size() - directory.size());
    out.host.assign(kept->host);
    out.askedLast = kept->askedLast;
    rest.remove_prefix(directory.size());
    return {};
}

void FileService::Impl::ResolveComponents(char drive, std::string_view directory,
                                          std::string_view rest, std::size_t rootSize,
                                          Resolved& out) const
{
    std::string& host = out.host;
    bool allFound = true;
    std::string part;
    bool more = true;
    while (more) {
        const auto separator = std::find_if(rest.begin(), rest.end(), IsSeparator);
        part.assign(rest.begin(), separator);
        more = separator != rest.end();
        rest.remove_prefix(std::size_t(separator - rest.begin()) + (more ? 1 : 0));
        if (!more && !directory.empty() && allFound) {
            listings->KeepFoundPrefix(drive, directory, {host, out.askedLast});
        }
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (host.size() > rootSize) {
                host.resize(std::max(host.rfind('/'), rootSize));
            }
            continue;
        }
        out.askedLast = part;
        // A directory on the way to a file is looked up once while the listings are kept.
        if (const std::string* kept = more ? listings->FoundDirectory(host, part) : nullptr) {
            AppendComponent(host, *kept);
            continue;
        }
        bool exists = false;
        const std::string name = ResolveComponent(host, part, exists);
        if (more && exists) {
            listings->KeepFoundDirectory(host, part, name);
        }
        allFound = allFound && (exists || !more);
        AppendComponent(host, name);
    }
}

std::string FileService::Impl::ResolveComponent(const std::string& directory,
                                                const std::string& name, bool& exists) const
{
    HostStat st;
    int r = io->Lstat(JoinHost(directory, name), st);
    exists = r == 0;
    if (r == 0 || r == -ENAMETOOLONG) {
        return name;
    }
    // The kept listing when there is one, else the directory listed now.
    const std::vector<std::string>* names = nullptr;
    std::vector<std::string> listed;
    if (listings->Listing(directory, names) != 0) {
        return name;
    }
    if (names == nullptr) {
        if (io->ListDirectory(directory, listed) != 0) {
            return name;
        }
        names = &listed;
    }
    // Ties between spellings resolve to the first in byte order.
    const std::string* match = nullptr;
    for (const std::string& candidate : *names) {
        if (EqualNoCase(candidate, name) && (match == nullptr || candidate < *match)) {
            match = &candidate;
        }
    }
    exists = match != nullptr;
    return exists ? *match : name;
}

Result<std::string> FileService::HostPath(const std::string& dosPath) const
{
    Impl::Resolved r = impl_->Resolve(dosPath);
    if (r.status != Status::Ok) {
        return FileError::Refused(r.status);
    }
    return std::move(r.host);
}

char FileService::CurrentDrive() const
{
    return impl_->currentDrive;
}

std::string FileService::CurrentDirectory() const
{
    std::string out;
    auto dir = impl_->currentDirs.find(impl_->currentDrive);
    if (dir == impl_->currentDirs.end()) {
        return out;
    }
    for (const std::string& c : dir->second) {
        if (!out.empty()) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace platform
