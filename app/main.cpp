/*
 * Passes the command line to programMain and exits with its result.
 */
#include "engine/core/application.h"

int main(int argc, char** argv)
{
    return programMain(argc, argv);
}
