#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The system's millisecond clock; wraps after about 49.7 days, so callers
// take differences as unsigned values.
unsigned getTimeMs();
// Calendar time in seconds since the Unix epoch.
int64_t getCurrentTime();
void sleepMs(unsigned milliseconds);
// Opens a file or address with the desktop's handler; true when it started.
bool shellOpen(const std::string& target);
// "no locale" on this platform.
const char* getLocaleName();

// Tests drive the frame clock by hand: while a source is installed,
// getTimeMs reads it; while a sleep handler is installed, sleepMs calls it
// instead of sleeping. An empty function restores the real one. Install
// them only while no other thread reads the clock.
void setTimeSource(std::function<unsigned()> source);
void setSleepHandler(std::function<void(unsigned)> handler);
