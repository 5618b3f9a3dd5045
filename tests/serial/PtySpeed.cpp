// termios2 (any rate, not only the B-constants) lives in the kernel headers,
// which clash with <termios.h>; hence a file of its own.
#include "SerialTestSupport.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

// On Linux the master side reads the slave's line settings.
int Pty::slaveSpeed() const {
    struct termios2 t {};
    if (m_master < 0 || ::ioctl(m_master, TCGETS2, &t) != 0) return -1;
    return int(t.c_ospeed);
}
