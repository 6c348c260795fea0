// A writer killed between its put and its wake-up call, as a real process: it
// attaches as a process that loads the library does, puts one numbered message
// into the server queue without waking the readers asleep on it, and kills
// itself.
//   orvexmessage_dying_writer NUMBER
#include "MessageLibrary.h"
#include "TestMessages.h"

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv)
{
    orvex::MessageLibrary& library = orvex::TheLibrary();
    if (argc < 2 || !library.Load())
        return 2;
    const SFrontItemTag item{orvextest::MakeMessage(0, static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10))),
                             nullptr};
    if (library.serverQueue.PutListUnannounced(&item) != 1)
        return 1;
    std::raise(SIGKILL);
    return 1;
}
