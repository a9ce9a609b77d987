#pragma once

#include <QLibrary>
#include <QString>

// The Active Desktop helper library, loaded from the program folder by its full path when it is
// first needed. Nothing about it is ever reported: a missing library, a missing export and the
// call's own result are all ignored, and the desktop then stays as it was.
class QuillonLibrary
{
public:
    explicit QuillonLibrary(const QString &appDir);

    // ActiveDeskTop with the path in the code page; an empty path clears the page.
    void activeDeskTop(const QString &path);

    // The library's file name inside the program folder.
    static QString fileName();

private:
#ifdef _WIN32
    using ActiveDeskTopFn = int(__stdcall *)(const char *);
#else
    using ActiveDeskTopFn = int (*)(const char *);
#endif
    QString m_appDir;
    QLibrary m_library;
    ActiveDeskTopFn m_activeDeskTop = nullptr;
};
