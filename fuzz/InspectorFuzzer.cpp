// libFuzzer target: texinfo's inspection of the same bytes as each format it
// knows (PAC, PAA, TGA, GIF, PNG, JPEG), from memory, and both of its reports.

#include "formats/stream/ByteSource.h"
#include "inspector/Inspection.h"
#include "inspector/Report.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::FILE* const nowhere = std::fopen("/dev/null", "w");
    for (const char* name : {"fuzz.pac", "fuzz.paa", "fuzz.tga", "fuzz.gif", "fuzz.png", "fuzz.jpg"}) {
        MemorySource in(data, size);
        const FileFacts facts = InspectBytes(name, in);
        if (nowhere) {
            PrintText(nowhere, facts);
            PrintJson(nowhere, {facts});
            PrintDamage(nowhere, facts);
        }
    }
    return 0;
}
