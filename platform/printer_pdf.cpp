/*
 * Gathers a print run in memory, has it drawn as a PDF when the job ends, and hands the result to
 * a folder or a print queue. Write and Mark only collect; EndJob loads the label sheet, renders,
 * delivers and clears the run only on success. A refused run stays held so that EndJob can try it
 * again, while the next Write or Mark drops it. Status looks at the drawing, then the sheet, then
 * the destination, and Problem reports in the same order.
 */
#include "platform/printer_pdf.h"

#include "platform/printer_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int MaxNamesPerSecond = 999;

// Makes the folder and those above it that are missing; true when it is a directory then.
bool MakeFolder(const std::string& folder)
{
    if (folder.empty()) {
        return false;
    }
    // The search starts at 1 so that a leading slash does not give an empty part: "/a/b" makes
    // "/a", then "/a/b" when no slash is left.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // EEXIST also comes back for a plain file of that name, so the stat at the end decides
        // whether the path is a directory.
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Closes the folder's descriptor on every way out of a delivery; copying is barred because two
// owners would close it twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Gives the written temporary file a name of its own, never one that is taken: the new name
// is made without replacing (a rename that refuses to replace, or a second link where the
// file system has no such rename). The name given, or empty.
std::string PlaceFile(int dir, const std::string& temp, std::time_t when)
{
    for (int n = 1; n <= MaxNamesPerSecond; ++n) {
        const std::string name = PdfFileName(when, n);
        if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) {
            return name;
        }
        if (errno == EEXIST) {
            continue;
        }
        // EINVAL or ENOSYS means the rename without replacing is unavailable here, so the link is
        // tried. After another error a different number would not help.
        if (errno != EINVAL && errno != ENOSYS) {
            return "";
        }
        // linkat fails with EEXIST on a taken name, which keeps the no-replace rule; removing the
        // temporary name afterwards leaves the file with one name.
        if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0) {
            ::unlinkat(dir, temp.c_str(), 0);
            return name;
        }
        if (errno != EEXIST) {
            return "";
        }
    }
    return "";
}

} // namespace

// A sheet once found is kept, while a failed search is repeated on the next call. None can also
// mean that the drawing failed, so callers must check drawingTrouble_ as well.
SheetTrouble PdfPrinter::LoadSheet()
{
    if (page_.labelSheet.empty() || sheet_) {
        return SheetTrouble::None;
    }
    SheetFound found = drawing_->FindSheet(page_.labelSheet, templateFolder_);
    drawingTrouble_ = drawing_->Trouble();
    if (drawingTrouble_ != PrinterProblem::None) {
        return SheetTrouble::None; // not looked at: the drawing's trouble is the one to tell
    }
    sheet_ = std::move(found.sheet);
    return found.trouble;
}

PrinterStatus PdfPrinter::Status(int port)
{
    if (port != 1) {
        PrinterStatus status;
        status.timeOut = true;
        return status;
    }
    sheetTrouble_ = SheetTrouble::None;
    drawingTrouble_ = drawing_->Start();
    if (drawingTrouble_ == PrinterProblem::None) {
        sheetTrouble_ = LoadSheet();
    }
    if (drawingTrouble_ != PrinterProblem::None || sheetTrouble_ != SheetTrouble::None) {
        PrinterStatus status;
        status.ioError = true;
        return status;
    }
    return destination_->Status();
}

void PdfPrinter::BeginRun()
{
    if (run_.empty() && marks_.empty()) {
        cut_.clear(); // a new run: the last one's report is over
    }
    if (refused_) {
        // The user gave the refused run up and a new one begins; the printer's modes are as
        // that run left them.
        mode_ = ModeAfter(run_, mode_);
        run_.clear();
        marks_.clear();
        refused_ = false;
    }
}

bool PdfPrinter::Write(int port, const std::string& bytes)
{
    if (port != 1) {
        return false;
    }
    BeginRun();
    run_ += bytes;
    return true;
}

void PdfPrinter::Mark(int port, const PrintMark& mark)
{
    if (port != 1) {
        return;
    }
    BeginRun();
    // A mark is placed by the count of bytes before it: after 10 bytes it gets 10, ahead of the
    // eleventh.
    marks_.push_back({run_.size(), mark});
}

int PdfPrinter::AsksFirstLabel(int port)
{
    if (port != 1 || page_.firstLabel != AskFirstLabel) {
        return 0;
    }
    LoadSheet();
    // 0 means there is nothing to ask, which includes a sheet that could not be loaded.
    return sheet_ ? int(sheet_->labels.size()) : 0;
}

std::vector<std::string> PdfPrinter::LabelsCut(int port)
{
    return port == 1 ? cut_ : std::vector<std::string>{};
}

PrinterProblem PdfPrinter::Problem(int port)
{
    if (port != 1) {
        return PrinterProblem::None;
    }
    if (drawingTrouble_ != PrinterProblem::None) {
        return drawingTrouble_;
    }
    switch (sheetTrouble_) {
    case SheetTrouble::None:
        break;
    case SheetTrouble::NoDatabase:
        return PrinterProblem::LabelSheetsMissing;
    case SheetTrouble::NotFound:
        return PrinterProblem::LabelSheetUnknown;
    case SheetTrouble::Unusable:
        return PrinterProblem::LabelSheetUnusable;
    }
    return destination_->Problem();
}

bool PdfPrinter::EndJob(int port)
{
    if (port != 1 || run_.empty()) {
        return true;
    }
    cut_.clear();
    // LoadSheet returns early for a kept sheet without touching this field, so trouble left from
    // an earlier try would refuse the run again.
    drawingTrouble_ = PrinterProblem::None;
    if (LoadSheet() != SheetTrouble::None || drawingTrouble_ != PrinterProblem::None) {
        refused_ = true;
        return false;
    }
    const PdfRun drawn = drawing_->Render(run_, page_, mode_, marks_, sheet_ ? &*sheet_ : nullptr);
    if (!drawn.ok) {
        drawingTrouble_ = drawing_->Trouble();
    }
    // A run that draws no pages is not delivered but still succeeds, so its mode changes carry
    // over.
    if (!drawn.ok || (drawn.pages > 0 && !destination_->Deliver(drawn.pdf))) {
        refused_ = true;
        return false;
    }
    // The mode moves on only after delivery; a retry therefore renders the same bytes from the
    // same starting mode.
    mode_ = drawn.modeAfter;
    run_.clear();
    marks_.clear();
    refused_ = false;
    cut_ = drawn.cut;
    return true;
}

// The name carries the local time, or the plain count of seconds if that cannot be formatted. With
// n = 1 there is no suffix; n = 2 puts "-2" before ".pdf".
std::string PdfFileName(std::time_t when, int n)
{
    std::tm local{};
    char stamp[32] = "";
    if (::localtime_r(&when, &local) == nullptr ||
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
        std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(when));
    }
    std::string name = std::string("tessaly-") + stamp;
    if (n > 1) {
        name += "-" + std::to_string(n);
    }
    return name + ".pdf";
}

bool PdfFolder::Ensure()
{
    if (MakeFolder(folder_)) {
        problem_ = PrinterProblem::None;
        return true;
    }
    struct stat st {};
    problem_ = ::stat(folder_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)
                   ? PrinterProblem::FolderIsFile
                   : PrinterProblem::FolderNotWritable;
    return false;
}

PrinterStatus PdfFolder::Status()
{
    PrinterStatus status;
    if (!Ensure()) {
        status.ioError = true;
        return status;
    }
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folder_.c_str(), W_OK | X_OK) != 0) {
        problem_ = PrinterProblem::FolderNotWritable;
        status.ioError = true;
        return status;
    }
    status.selected = true;
    return status;
}

// The PDF is written and synced under a temporary name in the same folder, then given its final
// name, so a half-written file never appears under a finished name.
bool PdfFolder::Deliver(const std::string& pdf)
{
    if (!Ensure()) {
        return false;
    }
    // Any failure from here on is one of writing into the folder.
    problem_ = PrinterProblem::FolderNotWritable;
    const Descriptor dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Fd() < 0) {
        return false;
    }
    std::string temp;
    int fd = -1;
    for (int k = 0; fd < 0 && k < 100; ++k) {
        temp = ".tessaly-" + std::to_string(::getpid()) + "-" + std::to_string(k) + ".tmp";
        // O_EXCL refuses a name already present, such as a leftover temporary file, and the loop
        // then tries the next k; other errors end the delivery.
        fd = ::openat(dir.Fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool written = WriteWhole(fd, pdf) && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    const std::string name = written ? PlaceFile(dir.Fd(), temp, now_()) : "";
    if (name.empty()) {
        ::unlinkat(dir.Fd(), temp.c_str(), 0);
        return false;
    }
    if (::fsync(dir.Fd()) != 0) {
        // The name may not last: the run counts as not kept, and no half-kept file stays.
        ::unlinkat(dir.Fd(), name.c_str(), 0);
        return false;
    }
    problem_ = PrinterProblem::None;
    return true;
}

PrinterStatus PdfQueue::Status()
{
    // One answer from the service feeds both the problem and the status, so the two cannot
    // disagree.
    const QueueFacts facts = service_->Look(queue_);
    problem_ = QueueProblem(facts);
    return QueueStatus(facts);
}

bool PdfQueue::Deliver(const std::string& pdf)
{
    const bool taken = service_->SubmitPdf(queue_, PrintJobTitle, pdf);
    problem_ = taken ? PrinterProblem::None : RefusalProblem(*service_);
    return taken;
}

} // namespace platform
