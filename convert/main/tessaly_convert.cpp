// tessaly-convert: contacts into the data files of the program, and out again.
#include "convert/command_line.h"
#include "convert/stderr_notices.h"
#include "platform/file_service.h"
#include "platform/posix_devices.h"

#include <iostream>
#include <string>
#include <vector>

// Builds the services of a run as locals that last until RunCommandLine returns, and hands them
// over in one Environment. The arguments go without the program's own name, and the result becomes
// the exit status.
int main(int argc, char** argv)
{
    const platform::HostSettings settings = platform::LoadHostSettings();
    platform::FileService files(settings.drives, platform::WorkingDirectory());
    convert::StreamNotices notices(std::cerr);
    platform::MonotonicClock clock;
    convert::Environment env{files, notices, std::cout, std::cerr, clock};
    const std::vector<std::string> args(argv + 1, argv + argc);
    return convert::RunCommandLine(args, env);
}
