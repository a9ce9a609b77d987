#include "desktopicons.h"

#include "desktopfoldermodel.h"
#include "desktopwindowscan.h"
#include "iconlayer.h"
#include "xsettings.h"

#include <QIcon>

namespace velisto::desktophost
{

DesktopIcons::DesktopIcons(const QString &appDir, QObject *parent)
    : QObject(parent), m_appDir(appDir)
{
}

DesktopIcons::~DesktopIcons()
{
    delete m_layer.data();
}

void DesktopIcons::rescan(const QList<quintptr> &ownWindows)
{
    const DesktopWindowScan::Result found = DesktopWindowScan::scan(ownWindows);
    m_program = IconProgram::identify(found.classes, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    m_programAbove = m_program.drawsIcons() && found.aboveOwn;
    if (!m_program.drawsIcons()) {
        delete m_layer.data();
        m_model.reset();
    }
}

QWidget *DesktopIcons::layer()
{
    if (!m_program.drawsIcons())
        return nullptr;
    // The names in the desktop's font and the icons of its theme, as its own programs have them;
    // the theme before the folder model, which looks the icons up.
    const QHash<QString, QVariant> settings = XSettings::parse(DesktopWindowScan::xsettings());
    const QString theme = settings.value(QStringLiteral("Net/IconThemeName")).toString();
    if (!theme.isEmpty() && theme != QIcon::themeName())
        QIcon::setThemeName(theme);
    if (!m_model)
        m_model = std::make_unique<DesktopFolderModel>(DesktopFolderModel::userFolder());
    if (!m_layer) {
        m_layer = new IconLayer(m_model.get(), m_program, m_appDir);
        const QString font = settings.value(QStringLiteral("Gtk/FontName")).toString();
        if (!font.isEmpty())
            m_layer->setFont(XSettings::font(font, m_layer->font()));
    }
    return m_layer;
}

} // namespace velisto::desktophost
