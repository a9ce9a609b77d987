#include "sizefilter.h"

#include "filterprogress.h"
#include "resultlist.h"

#include "core/base/numbertext.h"
#include "core/base/prompter.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <vector>

SizeFilter::SizeFilter(ResultList &results, Limits &limits, Prompter &prompter)
    : m_results(results), m_limits(limits), m_prompter(prompter)
{
}

QString SizeFilter::heightPrompt()
{
    return QStringLiteral("请填写所需筛选的图像高的最小值，凡是图像高大于高最小值 且 "
                          "图像宽大于图像宽最小值的图像的会被保留下来。"
                          "如果不填此项或所填不为数字则此项计为0（即忽略图像高）");
}

QString SizeFilter::widthPrompt()
{
    return QStringLiteral("请填写所需筛选的图像宽的最小值，凡是图像高大于高最小值 且 "
                          "图像宽大于图像宽最小值的图像的会被保留下来。"
                          "如果不填此项或所填不为数字则此项计为0（即忽略图像宽）");
}

qint16 SizeFilter::limitFrom(const std::optional<QString> &answer)
{
    if (!answer)
        return 0;
    const std::optional<double> number = NumberText::parse(*answer);
    if (!number)
        return 0;
    const double whole = std::nearbyint(*number);
    if (whole < -32768 || whole > 32767)
        return 0;
    return qint16(whole);
}

void SizeFilter::askMinHeight()
{
    m_limits.minHeight = limitFrom(m_prompter.input(heightPrompt(), heightTitle(), QString()));
}

void SizeFilter::askMinWidth()
{
    m_limits.minWidth = limitFrom(m_prompter.input(widthPrompt(), widthTitle(), QString()));
}

std::optional<QSize> SizeFilter::measure(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    QSize size = reader.size();
    if (size.isValid()) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return size;
    }
    // A format that does not tell its size up front: decode it (already turned).
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image.size();
}

std::optional<SizeFilter::Outcome> SizeFilter::run(Scope scope, FilterProgress &progress)
{
    if (m_limits.minHeight == 0 && m_limits.minWidth == 0) {
        m_prompter.message(noLimitsMessage());
        return std::nullopt;
    }
    if (walkStarting)
        walkStarting();
    progress.setCaption(caption());
    progress.showWindow();
    progress.setPercent(0);

    Outcome outcome;
    const QStringList paths = m_results.paths();
    const int rows = int(paths.size());
    const std::vector<bool> selected = m_results.selectedFlags();
    std::vector<bool> keep(size_t(rows), true);
    int current = rows; // the rows still in the list
    for (int row = rows - 1; row >= 0; --row) {
        if (scope == Scope::Selected && !selected[size_t(row)])
            continue;
        ++outcome.examined;
        progress.setPercent(std::clamp(double(outcome.examined) / current * 100.0, 0.0, 100.0));
        if (scope == Scope::All) {
            progress.setCaption(rowCaption());
            progress.hideEffectControls();
        }
        progress.repaintNow();

        const QString &path = paths.at(row);
        const std::optional<QSize> size = measure(path);
        if (!size)
            continue;
        outcome.lastLoaded = path;
        if (size->height() < m_limits.minHeight || size->width() < m_limits.minWidth) {
            keep[size_t(row)] = false;
            --current;
            ++outcome.removed;
        }
    }
    // The list is hidden during the walk, so the rows go in one pass at its end.
    m_results.keepRows(keep);
    progress.closeWindow();
    if (walkEnded)
        walkEnded(outcome);
    return outcome;
}
