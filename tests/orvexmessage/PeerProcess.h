// Runs a test program as a real process with its stdin on one pipe and its
// stdout and stderr on another.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace orvextest {

class PeerProcess {
public:
    // Runs orvexmessage_peer (the path in ORVEX_PEER) with these arguments.
    explicit PeerProcess(const std::vector<std::string>& arguments);
    // Runs another program the same way.
    PeerProcess(const char* program, const std::vector<std::string>& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return pid > 0; }
    // Reads one line of the peer's output (without the newline). With a
    // time-out, what came of the line within `timeoutMs` milliseconds.
    std::string ReadLine(int timeoutMs = -1);
    // Closes the peer's stdin, which ends a "hold" peer.
    void CloseInput();
    void Kill();
    // The exit status, or 128 + the signal that ended it.
    int Wait();
    // Wait() and everything the peer wrote that was not read yet.
    int Finish(std::string& output);

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    int status = -1;
};

// Runs a peer to its end; its output goes to `output`.
int RunPeer(const std::vector<std::string>& arguments, std::string& output);

} // namespace orvextest
