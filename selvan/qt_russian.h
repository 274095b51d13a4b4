#pragma once

class QTranslator;

namespace selvan {

// Loads Qt's own Russian texts (the entries' context menu, the standard dialogs)
// into translator and installs it, since the program speaks Russian whatever the
// desktop's language. False when the translation is not installed.
bool InstallQtRussian(QTranslator& translator);

} // namespace selvan
