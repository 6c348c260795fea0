#include "platform/CpuQuota.h"
#include "platform/Platform.h"

#include <unistd.h>

#if defined(__linux__)
#include <sched.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>
#endif

namespace {

#if defined(__linux__)

// The processors of the process's CPU affinity (taskset, cpusets), 0 when the
// system does not say. The set grows until it holds every processor number
// the kernel knows.
int AffinityProcessors()
{
    for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set)
            return 0;
        const size_t size = CPU_ALLOC_SIZE(processors);
        const bool known = sched_getaffinity(0, size, set) == 0;
        const int count = known ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (known || errno != EINVAL)
            return count;
    }
    return 0;
}

// Where the cgroup v2 hierarchy is mounted (/sys/fs/cgroup, or
// /sys/fs/cgroup/unified beside the version 1 controllers), and which group
// of it the mount shows at its top; false when there is none.
bool CgroupMount(std::string& mountPoint, std::string& mountRoot)
{
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        // "36 27 0:32 / /sys/fs/cgroup rw,relatime shared:9 - cgroup2 cgroup2 rw"
        std::istringstream fields(line);
        std::string id, parent, device, root, point, field;
        fields >> id >> parent >> device >> root >> point;
        while (fields >> field && field != "-") {
        }
        if (fields >> field && field == "cgroup2") {
            mountPoint = point;
            mountRoot = root;
            return true;
        }
    }
    return false;
}

// The process's group in the cgroup v2 hierarchy ("/user.slice/..."), from
// the "0::" line of /proc/self/cgroup; empty when it has none.
std::string CgroupPath()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line))
        if (line.compare(0, 3, "0::") == 0)
            return line.substr(3);
    return {};
}

// The fewest processors that the CPU quotas of the process's group and of
// every group above it, as far as the mount shows them, leave it; 0 when no
// quota is set.
int QuotaProcessors()
{
    std::string mountPoint, mountRoot;
    std::string group = CgroupPath();
    if (group.empty() || !CgroupMount(mountPoint, mountRoot))
        return 0;
    // A mount of a group below the top shows that group at its top.
    if (mountRoot != "/") {
        const bool inside = group.compare(0, mountRoot.size(), mountRoot) == 0 &&
                            (group.size() == mountRoot.size() || group[mountRoot.size()] == '/');
        if (!inside)
            return 0;
        group.erase(0, mountRoot.size());
    }
    int fewest = 0;
    for (;;) {
        while (!group.empty() && group.back() == '/')
            group.pop_back();
        std::ifstream file(mountPoint + group + "/cpu.max");
        std::string text;
        if (std::getline(file, text)) {
            const int processors = ProcessorsOfCpuMax(text);
            if (processors > 0 && (fewest == 0 || processors < fewest))
                fewest = processors;
        }
        if (group.empty())
            return fewest;
        const size_t slash = group.rfind('/');
        group.erase(slash == std::string::npos ? 0 : slash);
    }
}

#endif

} // namespace

int UsableProcessorCount()
{
    long count = 0;
#if defined(__linux__)
    count = AffinityProcessors();
#endif
    if (count <= 0)
        count = sysconf(_SC_NPROCESSORS_ONLN);
#if defined(__linux__)
    const int quota = QuotaProcessors();
    if (quota > 0 && quota < count)
        count = quota;
#endif
    return count < 1 ? 1 : static_cast<int>(count);
}
