/*
 * Moves a low descriptor by duplicating it, then closing the original.
 */
#include "platform/Descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

int AboveStandardFiles(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // The close may overwrite errno, so fcntl's error is saved first.
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

} // namespace platform
