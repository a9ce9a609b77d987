#pragma once

class QCoreApplication;

// Qt's own texts (file and colour dialogs, line edit context menus, message box buttons) in the
// program's language, from the translations Qt installs.
class QtTranslation
{
public:
    // True when the translation was found and installed on app; it stays for app's lifetime.
    static bool install(QCoreApplication &app);
};
