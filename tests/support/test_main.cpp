#include <gtest/gtest.h>

#include <cstdlib>

// Every test process (and every process or death-test child it starts) shows
// message boxes on stderr: a modal box on the test display would wait for a
// click that never comes. Sound goes to OpenAL Soft's silent driver.
int main(int argc, char** argv)
{
    setenv("KES_MESSAGE_BOXES", "stderr", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
