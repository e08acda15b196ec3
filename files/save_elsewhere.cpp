#include "files/save_elsewhere.h"

#include "console/boxes.h"
#include "console/utilities.h"
#include "files/file_screen.h"
#include "files/kept_screen.h"
#include "files/name_prompt.h"
#include "records/data_files.h"
#include "views/layout.h"

#include <string>

namespace files {

namespace St = platform::Status;

namespace {

constexpr const char* ElsewhereTitle = " Save in Another Directory ";
constexpr const char* Elsewhere2 = " Save the List as a New File in another          ";
constexpr const char* Elsewhere3 = " Drive:\\Path.                                    ";

// The same host file: a page copy onto itself would be no copy.
bool SameFile(platform::FileService& files, const std::string& a, const std::string& b)
{
    const platform::Result<std::string> ha = files.HostPath(a);
    const platform::Result<std::string> hb = files.HostPath(b);
    return ha && hb && *ha == *hb;
}

// The pages of the set the list was loaded from go with it. The set's own file is never
// changed; a copy that fails is told.
void CopyPages(state::Program& p, const std::string& from, const std::string& to)
{
    auto& files = p.machine.files;
    if (!files.FileExists(from) || SameFile(files, from, to)) {
        return;
    }
    const platform::FileStatus copied = files.CopyFile(from, to);
    if (copied != St::Ok) {
        records::ReportFailure(p.Store(), to, copied, records::Direction::Write);
    }
}

} // namespace

bool SaveInAnotherDirectory(state::Program& p)
{
    records::RecordModel& m = p.model;
    KeptScreen kept(p.con);
    const std::string oldPath = m.dataPath;
    const std::string oldName = console::Trimmed(m.currentFile);
    // A set that was not loaded gave the table nothing: its pages are not the list's.
    const bool loaded =
        !oldName.empty() &&
        !records::LoadFailed(m.AccessTo(console::UpperCased(records::SetPath(m, oldName, ""))));

    console::MessageText text;
    text.title = ElsewhereTitle;
    text.line[2] = Elsewhere2;
    text.line[3] = Elsewhere3;
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::NoWait);
    std::string directory;
    if (!AskDataDirectory(p, directory)) {
        kept.Restore();
        return false;
    }
    m.dataPath = directory;
    ShowCreateBox(p.con);
    if (AskFileName(p, NameFor::SaveElsewhere) != NameOutcome::Saved) {
        m.dataPath = oldPath;
        m.currentFile = oldName;
        kept.Restore();
        return false;
    }
    if (loaded) {
        CopyPages(p, oldPath + "\\" + oldName + ".inf", records::SetPath(m, m.currentFile, ".inf"));
    }
    kept.Restore();
    return true;
}

} // namespace files
