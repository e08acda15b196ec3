#include "shell/run_program.h"

#include "shell/command_loop.h"
#include "shell/start_up.h"

namespace shell {

int RunProgram(Program& p)
{
    StartUp(p);
    RunCommandLoop(p);
    ExitPath(p);
    return 0;
}

} // namespace shell
