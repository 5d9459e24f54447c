#pragma once

// Process entry: keeps the command line as the options map and runs the
// registered game entry function, whose result is the exit code.
int programMain(int argc, char** argv);
