// The directory the program works in when one is named: entered, made first when missing (for
// its owner alone), and refused with the reason when it cannot be, leaving the process where
// it was.
#include "platform/posix_devices.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(EnterWorkingDirectory, MakesWhatIsMissingAndRefusesWhatCannotBeEntered)
{
    struct Case {
        const char* what;
        const char* relative; // below the temporary directory
        bool make;            // make what is missing
        const char* error;    // "" when it is entered
        const char* made;     // the first directory the call makes, "" for none
    };
    const Case cases[] = {
        {"a directory that is there", "lists", true, "", ""},
        {"a missing one", "new", true, "", "new"},
        {"missing with the ones above it", "share/tessaly/lists", true, "", "share"},
        {"a trailing slash", "more/", true, "", "more"},
        {"a file in the way", "file/lists", true, "Not a directory", ""},
        {"a file by that name", "file", true, "Not a directory", ""},
        {"there, without making", "lists", false, "", ""},
        {"missing, without making", "new", false, "No such file or directory", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        fs::create_directory(dir.path() / "lists");
        dir.Write("file", "x");
        const fs::path before = fs::current_path();
        const std::string path = (dir.path() / c.relative).string();
        std::string error;

        const bool entered = platform::EnterWorkingDirectory(path, c.make, error);
        const fs::path after = fs::current_path();
        fs::current_path(before);

        EXPECT_EQ(entered, *c.error == '\0');
        EXPECT_EQ(error, c.error);
        if (entered) {
            EXPECT_EQ(after, fs::canonical(path));
        } else {
            EXPECT_EQ(after, before) << "a refusal leaves the process where it was";
            EXPECT_FALSE(fs::exists(path) && !fs::exists(dir.path() / "file")) << "nothing is made";
        }
        if (*c.made != '\0') {
            struct stat st {};
            ASSERT_EQ(::stat((dir.path() / c.made).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u) << "made for its owner alone";
        }
    }
}

} // namespace
