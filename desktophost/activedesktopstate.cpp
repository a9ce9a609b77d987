/*
 * Reads the Active Desktop settings from a registry key and decides what the desktop should show.
 * read takes the wallpaper string and the on flag and builds the state through from. shows then
 * checks the named file and sorts it into a page, a picture or nothing.
 */
#include "activedesktopstate.h"

#include "core/registry/registry.h"

#include <QFileInfo>
#include <QImageReader>

namespace velisto::desktophost
{

ActiveDesktopState ActiveDesktopState::read()
{
    using namespace velisto::registry;
    Key key =
        Key::open(Root::CurrentUser, "Software\\Microsoft\\Internet Explorer\\Desktop\\General");
    // Without the key the state stays default: off, with no wallpaper.
    if (!key.isOpen())
        return {};
    const ReadResult wallpaper = ReadRegistryValue(key, "Wallpaper");
    const ReadResult active = ReadRegistryValue(key, "ActiveDesktop");
    key.close();
    // A value that is missing or has another type leaves the pointer null. The flag then counts as
    // off and the wallpaper as empty.
    const auto *path = std::get_if<std::string>(&wallpaper.value);
    const auto *on = std::get_if<std::int32_t>(&active.value);
    return from(on && *on != 0,
                path ? QString::fromUtf8(path->data(), qsizetype(path->size())) : QString());
}

ActiveDesktopState ActiveDesktopState::from(bool on, const QString &wallpaper)
{
    ActiveDesktopState state;
    state.m_on = on;
    state.m_wallpaper = wallpaper;
    return state;
}

ActiveDesktopState::Shows ActiveDesktopState::shows() const
{
    if (!m_on || m_wallpaper.isEmpty())
        return Shows::Nothing;
    const QFileInfo info(m_wallpaper);
    if (!info.isAbsolute() || !info.isFile() || !info.isReadable())
        return Shows::Nothing;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return Shows::Page;
    // The content, not the suffix, decides. A picture named .txt still shows, and a broken .jpg
    // gives Nothing.
    QImageReader reader(m_wallpaper);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? Shows::Picture : Shows::Nothing;
}

} // namespace velisto::desktophost
