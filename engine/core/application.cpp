#include "engine/core/application.h"

int programMain(int, char**)
{
    return 0;
}
