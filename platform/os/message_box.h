#pragma once
#include <functional>
#include <string>

namespace plat
{
// Modal box with an OK button and no parent window; usable before any
// window exists and from any thread. Texts are UTF-8. Without a display it
// writes "caption: text" to stderr instead.
void showMessageBox(const std::string& caption, const std::string& text);

// Receives every box instead of the screen or stderr while installed (tests
// install one so that nothing blocks); an empty function removes it.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text)>;
void setMessageBoxSink(MessageBoxSink sink);
} // namespace plat
