#include "quillonlibrary.h"

#include "core/base/codepagetext.h"

QuillonLibrary::QuillonLibrary(const QString &appDir) : m_appDir(appDir)
{
}

QString QuillonLibrary::fileName()
{
#ifdef _WIN32
    return QStringLiteral("Quillon.dll");
#else
    return QStringLiteral("libQuillon.so");
#endif
}

void QuillonLibrary::activeDeskTop(const QString &path)
{
    if (!m_activeDeskTop) {
        // The full path: a library of the same name elsewhere on the search path is never
        // taken instead.
        m_library.setFileName(m_appDir + fileName());
        if (!m_library.load())
            return;
        m_activeDeskTop = reinterpret_cast<ActiveDeskTopFn>(m_library.resolve("ActiveDeskTop"));
        if (!m_activeDeskTop)
            return;
    }
    const QByteArray bytes = CodePageText::encode(path);
    m_activeDeskTop(bytes.constData());
}
