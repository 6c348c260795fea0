/*
 * Hands the arguments to RunTexinfo, whose result becomes the exit status.
 */
#include "inspector/CommandLine.h"

int main(int argc, char** argv)
{
    return RunTexinfo(argc, argv);
}
