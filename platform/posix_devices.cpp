#include "platform/posix_devices.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace platform {

namespace {

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Sleeps until the monotonic clock reads `deadlineNs`: to a deadline rather than for a
// while, so that the time a sleep takes beyond what it asked for (a few tens of
// microseconds each) is not added up over a run of short pauses.
void SleepUntil(long long deadlineNs)
{
    if (deadlineNs <= 0) {
        return;
    }
    const timespec at{time_t(deadlineNs / 1000000000LL), long(deadlineNs % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// The number of kB on the line of a /proc file that begins with `key` ("MemAvailable:"), or
// -1 when the file or the line cannot be read.
std::int64_t ProcKilobytes(const char* path, std::string_view key)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    std::string text;
    char chunk[1024];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno != EINTR) {
            break;
        }
        text.append(chunk, std::size_t(std::max<ssize_t>(n, 0)));
    }
    ::close(fd);
    std::size_t line = 0;
    while (line < text.size()) {
        if (text.compare(line, key.size(), key) == 0) {
            std::size_t at = line + key.size();
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
                ++at;
            }
            const std::size_t digits = at;
            std::int64_t kb = 0;
            for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
                kb = kb * 10 + (text[at] - '0');
            }
            return at > digits ? kb : -1;
        }
        const std::size_t next = text.find('\n', line);
        if (next == std::string::npos) {
            break;
        }
        line = next + 1;
    }
    return -1;
}

constexpr double NsPerTick = 1e9 / TicksPerSecond;

// A retrace pause asked for within this time after the last one's end goes on from that
// end, so a run of them (the start-up sweep: 8,000 retraces in steps of four) lasts what its
// retraces add up to; one asked for later starts from the moment it is asked for.
constexpr long long RetraceRunGapNs = 20'000'000;

} // namespace

MonotonicClock::MonotonicClock() : startNs_(NowNs()) {}

std::uint32_t MonotonicClock::Ticks()
{
    return std::uint32_t(static_cast<double>(NowNs() - startNs_) / NsPerTick);
}

void MonotonicClock::WaitNextTick()
{
    const std::uint32_t tick = Ticks();
    // The boundary of the next tick, and a microsecond past it against rounding.
    const long long next =
        startNs_ + static_cast<long long>(static_cast<double>(tick + 1) * NsPerTick) + 1000;
    while (Ticks() == tick) {
        SleepUntil(next);
    }
}

void MonotonicClock::WaitRetraces(std::uint32_t periods)
{
    const long long now = NowNs();
    const bool inRun = retraceDeadlineNs_ > 0 && now - retraceDeadlineNs_ <= RetraceRunGapNs;
    retraceDeadlineNs_ = (inRun ? retraceDeadlineNs_ : now) +
                         static_cast<long long>(periods) * RetracePeriodNanoseconds;
    SleepUntil(retraceDeadlineNs_);
}

CalendarTime MonotonicClock::Now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::int64_t HostSystemInfo::FreeMemoryBytes()
{
    const std::int64_t availableKb = ProcKilobytes("/proc/meminfo", "MemAvailable:");
    std::int64_t available = availableKb < 0 ? -1 : availableKb * 1024;
    if (available < 0) {
        struct sysinfo info {};
        if (sysinfo(&info) == 0) {
            available = std::int64_t(info.freeram) * info.mem_unit;
        } else {
            available = 0;
        }
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::int64_t used =
            std::max<std::int64_t>(ProcKilobytes("/proc/self/status", "VmSize:") * 1024, 0);
        std::int64_t left = std::int64_t(limit.rlim_cur) - used;
        if (left < available) {
            available = left < 0 ? 0 : left;
        }
    }
    return available;
}

std::string WorkingDirectory()
{
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        // ERANGE means the path did not fit, and the buffer doubles from 4 KiB up to 2 MiB;
        // another error, such as a removed directory, gives up at once.
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool EnterWorkingDirectory(const std::string& path, bool makeMissing, std::string& error)
{
    if (path.empty()) {
        error = "no directory given";
        return false;
    }
    // One directory at a time from the top, so that every one made is the owner's alone.
    for (std::size_t end = path.find('/', 1); makeMissing; end = path.find('/', end + 1)) {
        const std::string upTo = path.substr(0, end);
        if (!upTo.empty() && upTo.back() != '/' && ::mkdir(upTo.c_str(), 0700) != 0 &&
            errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    if (::chdir(path.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

HostSettings LoadHostSettings()
{
    // Only a regular file (or a link to one) is read, and the open never waits: a FIFO under
    // the name would hold the start for good, and a terminal would have its keys read.
    struct stat st {};
    if (::stat(SettingsFileName, &st) != 0 || !S_ISREG(st.st_mode)) {
        return HostSettings{};
    }
    const int fd = ::open(SettingsFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return HostSettings{};
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return HostSettings{};
    }
    // The settings choose where the print runs go and which folders the drives are: a file
    // that another user could have put there or changed is not the user's choice.
    if ((st.st_uid != ::geteuid() && st.st_uid != 0) || (st.st_mode & S_IWOTH) != 0) {
        ::close(fd);
        HostSettings ignored;
        ignored.notTrusted = true;
        return ignored;
    }
    // A settings file is a few short lines; anything past 64 KiB is not read.
    std::string text(64 * 1024, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += std::size_t(n);
    }
    ::close(fd);
    text.resize(done);
    return ParseHostSettings(text);
}

} // namespace platform
