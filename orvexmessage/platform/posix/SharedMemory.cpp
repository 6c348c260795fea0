#include "SharedMemory.h"

#include "NamedObjects.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

std::string NamedObjectName(const char* baseName)
{
    const char* prefix = std::getenv("ORVEXMESSAGE_NAME_PREFIX");
    std::string name = "/";
    if (prefix != nullptr)
        name += prefix;
    return name + baseName;
}

bool IsPrivateObject(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

void* MapSharedObject(const std::string& name, std::size_t size, bool& created)
{
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    created = fd >= 0;
    if (!created && errno == EEXIST)
        fd = shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0)
        return nullptr;
    struct stat status;
    bool usable;
    if (created)
        usable = ftruncate(fd, static_cast<off_t>(size)) == 0;
    else
        usable = IsPrivateObject(fd) && fstat(fd, &status) == 0 && static_cast<std::size_t>(status.st_size) == size;
    void* view = usable ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (view != MAP_FAILED)
        return view;
    if (created)
        shm_unlink(name.c_str());
    return nullptr;
}

} // namespace orvex
