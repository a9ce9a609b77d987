#include "optionschooser.h"

#include "core/base/backgroundwork.h"
#include "core/base/prompter.h"
#include "imaging/pictureloader.h"

#include <QColor>

OptionsChooser::OptionsChooser(Prompter &prompter, Hooks hooks)
    : m_prompter(prompter), m_hooks(std::move(hooks))
{
}

QString OptionsChooser::fileFilter()
{
    // One filter for both buttons, music included; every file is offered.
    return QStringLiteral("图像文件 (*)");
}

QString OptionsChooser::cannotOpenMessage()
{
    return QStringLiteral("文件无法打开！");
}

qint32 OptionsChooser::colourNumber(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

QColor OptionsChooser::colour(qint32 number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

std::optional<qint32> OptionsChooser::chooseBackColour(qint32 current) const
{
    const std::optional<QColor> chosen = m_prompter.color(colour(current));
    if (!chosen || !chosen->isValid())
        return std::nullopt;
    return colourNumber(*chosen);
}

std::optional<QString> OptionsChooser::chooseFile(const QString &current) const
{
    const std::optional<QString> path =
        m_prompter.openFileName(QStringLiteral("打开"), fileFilter(), current);
    if (!path || path->isEmpty())
        return std::nullopt;
    // set.ini keeps the path on one line: with a break in it the whole file would be unreadable
    // at the next start, so the field keeps what it had.
    if (path->contains(QLatin1Char('\n')) || path->contains(QLatin1Char('\r'))) {
        m_prompter.message(lineBreakMessage());
        return std::nullopt;
    }
    return path;
}

std::optional<QString> OptionsChooser::choosePicture(const QString &current) const
{
    const std::optional<QString> path = chooseFile(current);
    if (!path)
        return std::nullopt;
    // Read on another thread: a large picture would freeze the window meanwhile.
    const QSize limit = m_hooks.pictureLimit;
    const PictureLoader::Result picture = BackgroundWork<PictureLoader::Result>::run(
        [&path, limit] { return PictureLoader::load(*path, limit); });
    if (picture.status != PictureLoader::Status::Ok) {
        m_prompter.message(cannotOpenMessage());
        return QString();
    }
    if (m_hooks.showPicture)
        m_hooks.showPicture(picture.image, picture.pictureSize);
    return path;
}

std::optional<QString> OptionsChooser::chooseMusic(const QString &current) const
{
    const std::optional<QString> path = chooseFile(current);
    if (!path)
        return std::nullopt;
    // Without a player to ask, the path is kept as chosen.
    if (!m_hooks.openMusic)
        return path;
    if (m_hooks.openMusic(*path).isEmpty()) {
        m_prompter.message(cannotOpenMessage());
        return QString();
    }
    // The player only had to say whether it takes the file; it must not start playing.
    if (m_hooks.stopMusic)
        m_hooks.stopMusic();
    return path;
}
