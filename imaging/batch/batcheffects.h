#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ViewerController;

// The run of the batch effects window: each file is shown in the viewer, given the chosen
// effect through the viewer's effect frame, written as a JPEG copy next to its source ("NEW2")
// and offered to the wallpaper list. The first failure ends the run; what was written stays.
class BatchEffects
{
public:
    explicit BatchEffects(ViewerController &viewer) : m_viewer(viewer) {}

    std::function<void(const QString &target)> addToList;
    // After each file: the share done, 0 to 100.
    std::function<void(double percent)> progress;
    // Paints the viewer now (after a file is shown and after its effect).
    std::function<void()> repaintViewer;

    struct Outcome {
        int written = 0;
        bool failed = false;
        QString failedPath;
    };
    // effect 1..16; 0 writes the pictures unchanged.
    Outcome run(const QStringList &paths, int effect);

    static QString tag() { return QStringLiteral("NEW2"); }

private:
    ViewerController &m_viewer;
};
