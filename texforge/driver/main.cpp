/*
 * Hands the command line to TexforgeMain and returns its result.
 */
#include "driver/CommandLine.h"

int main(int argc, char** argv)
{
    return TexforgeMain(argc, argv);
}
