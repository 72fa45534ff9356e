// SPDX-License-Identifier: MIT
// What another local user can do to the hand-over socket, for the tests that run it as that user.
//
//   serve SOCKET RECORD DELAY [LOCK]  optionally plants a lock held by this process at LOCK,
//                                     then after DELAY milliseconds serves SOCKET, appending
//                                     what it is sent to RECORD and answering as Zorve does
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A lock in the format of Qt's lock files, naming this live process.
void PlantLock(const char *path)
{
    char executable[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
    const std::string name
        = length > 0 ? std::string(executable).substr(std::string(executable).rfind('/') + 1) : "";
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::ofstream(path) << ::getpid() << '\n' << name << '\n' << host << '\n';
    ::chmod(path, 0644);
}

int Serve(const char *socketPath, const char *recordPath)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    ::unlink(socketPath);
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 16) != 0) {
        std::perror("serve");
        return 1;
    }
    ::chmod(socketPath, 0777);
    std::ofstream(recordPath).flush();
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        timeval wait {1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[70000];
        const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
        if (received > 0) {
            std::ofstream(recordPath, std::ios::app).write(buffer, received);
            (void)!::write(connection, "QA", 2);
        }
        ::close(connection);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 5 && std::string(argv[1]) == "serve") {
        if (argc >= 6)
            PlantLock(argv[5]);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[4])));
        return Serve(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: %s serve SOCKET RECORD DELAY [LOCK]\n", argv[0]);
    return 2;
}
