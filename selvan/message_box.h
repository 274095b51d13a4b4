#pragma once

#include <string>

namespace selvan {

// A modal message box captioned with the application's display name, with
// one OK button, centred on the screen; returns once it is closed. UTF-8 text.
void ShowMessage(const std::string& text);

} // namespace selvan
