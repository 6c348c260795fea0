/*
 * Spawns a child with its standard streams on pipes, then reads from it, signals it and collects
 * its exit. If the start fails, pid stays at -1 and Wait answers -1. A negative status means the
 * child has not been reaped yet; Kill, Wait and the destructor all depend on that.
 */
#include "PeerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvextest {

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) : PeerProcess(std::getenv("ORVEX_PEER"), arguments)
{
}

PeerProcess::PeerProcess(const char* peer, const std::vector<std::string>& arguments)
{
    int toPeer[2], fromPeer[2];
    if (peer == nullptr || pipe(toPeer) != 0)
        return;
    if (pipe(fromPeer) != 0) {
        close(toPeer[0]);
        close(toPeer[1]);
        return;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(peer));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 2);
    // Without this the child would hold a write end of its own stdin and never see it end.
    posix_spawn_file_actions_addclose(&actions, toPeer[1]);
    posix_spawn_file_actions_addclose(&actions, fromPeer[0]);
    if (posix_spawn(&pid, peer, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toPeer[0]);
    // While this copy stayed open, reading the output would never reach its end.
    close(fromPeer[1]);
    input = toPeer[1];
    output = fromPeer[0];
}

PeerProcess::~PeerProcess()
{
    if (pid > 0 && status < 0) {
        Kill();
        Wait();
    }
    CloseInput();
    if (output >= 0)
        close(output);
}

std::string PeerProcess::ReadLine(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (char c; output >= 0;) {
        if (timeoutMs >= 0) {
            // Rounded up, so that 0.4 ms left polls for 1 ms instead of counting as expired.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd ready{output, POLLIN, 0};
            if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) != 1)
                break;
        }
        if (read(output, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

void PeerProcess::CloseInput()
{
    if (input >= 0)
        close(input);
    input = -1;
}

void PeerProcess::Kill()
{
    // Once reaped, the pid may belong to another process, so it gets no signal.
    if (pid > 0 && status < 0)
        kill(pid, SIGKILL);
}

int PeerProcess::Wait()
{
    if (pid <= 0)
        return -1;
    if (status < 0) {
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0) {
        }
        // A child ended by SIGKILL (9) gives 137; the stored value answers later calls.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    return status;
}

int PeerProcess::Finish(std::string& text)
{
    CloseInput();
    char buffer[4096];
    ssize_t got;
    // Drains before waiting, since a child blocked on a full pipe would never exit.
    while (output >= 0 && (got = read(output, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return Wait();
}

int RunPeer(const std::vector<std::string>& arguments, std::string& output)
{
    PeerProcess peer(arguments);
    return peer.Finish(output);
}

} // namespace orvextest
