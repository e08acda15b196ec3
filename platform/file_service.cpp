// The file service: drives mapped onto host directories, every call through one HostIo. Its
// jobs are each in a file of their own (platform/file_service_impl.h names them).

#include "platform/file_service.h"

#include "platform/ascii.h"
#include "platform/dos_paths.h"
#include "platform/file_service_impl.h"

namespace platform {

FileService::FileService(DriveMap drives, std::string currentHostDirectory,
                         std::shared_ptr<HostIo> io)
    : impl_(std::make_unique<Impl>())
{
    impl_->listings =
        std::make_shared<KeptListingsIo>(io ? std::move(io) : std::make_shared<PosixHostIo>());
    impl_->io = impl_->listings;
    for (auto& [letter, root] : drives.roots) {
        std::string clean = root;
        while (clean.size() > 1 && clean.back() == '/') {
            clean.pop_back();
        }
        impl_->roots[UpperAscii(letter)] = clean;
    }
    // The current drive is the one whose root holds the working directory most closely.
    std::size_t best = 0;
    bool found = false;
    for (const auto& [letter, root] : impl_->roots) {
        bool holds = root == "/" || currentHostDirectory == root ||
                     currentHostDirectory.compare(0, root.size() + 1, root + "/") == 0;
        if (holds && (!found || root.size() > best)) {
            found = true;
            best = root.size();
            impl_->currentDrive = letter;
        }
    }
    if (found) {
        std::string below =
            currentHostDirectory.substr(std::min(best, currentHostDirectory.size()));
        std::vector<std::string> components;
        for (const std::string& part : SplitComponents(below)) {
            if (part == "..") {
                if (!components.empty()) {
                    components.pop_back();
                }
            } else if (!part.empty() && part != ".") {
                components.push_back(part);
            }
        }
        impl_->currentDirs[impl_->currentDrive] = components;
    } else if (impl_->roots.count('C') == 0 && !impl_->roots.empty()) {
        impl_->currentDrive = impl_->roots.begin()->first;
    }
}

FileService::~FileService()
{
    for (auto& [handle, entry] : impl_->handles) {
        if (entry.created) {
            impl_->Abandon(entry);
        } else if (entry.fd >= 0) {
            impl_->io->Close(entry.fd);
        }
    }
    // Pending files never committed are given up with the service.
    for (Impl::Pending& p : impl_->pending) {
        impl_->Release(p);
    }
}

FileService::KeptListings::KeptListings(FileService& files) : files_(files)
{
    files_.impl_->listings->Keep();
}

FileService::KeptListings::~KeptListings()
{
    files_.impl_->listings->Release();
}

} // namespace platform
