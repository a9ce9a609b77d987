/*
 * Carries out the main window's batch commands by driving the batch window, the viewer and the
 * callbacks in MainWindowLink. openBatchWindow only shows the window, and its start signal reaches
 * runBatch, which runs BatchEffects over the selection. convertToJpeg and resizePictures run
 * PictureConversion through runConversion with their own tag. Every way out of runBatch and
 * runConversion ends by unloading the batch window.
 */
#include "batchcommands.h"

#include "batcheffects.h"
#include "batchwindow.h"
#include "conversionsettingsboxes.h"
#include "pictureconversion.h"

#include "chrome/skinnedbutton.h"
#include "core/base/prompter.h"
#include "imaging/imagebox.h"
#include "imaging/progressstrip.h"
#include "imaging/viewer/picview.h"

#include <QComboBox>

BatchCommands::BatchCommands(Prompter &prompter, PicView &viewer, BatchWindow &window,
                             ConversionSettingsBoxes &sizes, MainWindowLink link, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_viewer(viewer), m_window(window), m_sizes(sizes),
      m_link(std::move(link))
{
    // Wired once here: a batch run starts from the window's start button, not from
    // openBatchWindow.
    connect(&m_window, &BatchWindow::startClicked, this, &BatchCommands::runBatch);
}

void BatchCommands::openBatchWindow()
{
    // Checked before anything is shown, so an empty selection leaves the viewer and the window
    // untouched.
    if (m_link.selectedFiles().isEmpty()) {
        m_prompter.message(noSelectionForEffects());
        return;
    }
    m_viewer.show();
    m_viewer.layOut();
    m_window.prepareForEffects();
    m_window.show();
    m_window.raise();
}

void BatchCommands::runBatch()
{
    // The window turns from choosing to running at once, and the start button is disabled so a
    // second click cannot begin a second run.
    m_window.setCaption(BatchWindow::runningCaption());
    m_window.effectList()->hide();
    m_window.progressBar()->show();
    m_window.startButton()->setEnabled(false);
    const int effect = m_window.chosenEffect();

    const QStringList paths = m_link.selectedFiles();
    // The selection is read again because it can change between opening the window and pressing
    // start; if it is empty, the run is abandoned and the window unloaded.
    if (paths.isEmpty()) {
        m_prompter.message(noSelectionForResize(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           settingsTitle());
        m_viewer.hide();
        m_link.setPreviewShown(true);
        m_link.fitPreview();
        m_window.unload();
        m_link.refreshFileView();
        return;
    }
    m_window.setProgress(0);

    // The run's callbacks move the window's progress bar, repaint the viewer between steps and
    // hand each written copy to the main window's list.
    BatchEffects run(m_viewer.controller());
    run.addToList = m_link.addToList;
    run.progress = [this](double percent) { m_window.setProgress(percent); };
    run.repaintViewer = [this] { m_viewer.repaintNow(); };
    const BatchEffects::Outcome outcome = run.run(paths, effect);
    // Copies written before the failing file stay on disk and in the list.
    if (outcome.failed) {
        m_window.hide();
        m_prompter.message(batchFailedMessage());
        m_viewer.hide();
        m_link.setPreviewShown(true);
        m_link.fitPreview();
        // Left with its start button disabled, the window could never start a run again.
        m_window.unload();
        return;
    }
    // On success the main window is shown again and its file view refreshed after the copies are
    // written.
    m_window.unload();
    m_link.show();
    m_link.refreshFileView();
    m_viewer.hide();
}

void BatchCommands::finishConversion()
{
    m_link.setPreviewShown(true);
    m_link.fitPreview();
    m_window.unload();
    m_link.refreshFileView();
}

void BatchCommands::convertToJpeg()
{
    // The preview is hidden for the run and shown again on every way out: here on an empty
    // selection, otherwise by finishConversion.
    m_link.setPreviewShown(false);
    const QStringList paths = m_link.selectedFiles();
    if (paths.isEmpty()) {
        m_prompter.message(noSelectionForJpeg());
        m_link.setPreviewShown(true);
        return;
    }
    runConversion(paths, QStringLiteral("NEW3"), std::nullopt);
}

void BatchCommands::resizePictures()
{
    m_link.setPreviewShown(false);
    const QStringList paths = m_link.selectedFiles();
    if (paths.isEmpty()) {
        m_prompter.message(noSelectionForResize(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           settingsTitle());
        // An empty selection still goes through finishConversion, so the window is unloaded just
        // as after a run.
        finishConversion();
        return;
    }
    // No size, or one no picture can have (no number, below 1 pixel, past the largest side),
    // is a matter of the settings: nothing is read or written.
    const std::optional<ConversionRules::Resize> size = m_sizes.resizeRequest();
    // A bad size only restores the preview; the batch window is not unloaded, because nothing was
    // started.
    if (!size) {
        m_prompter.message(noSizeMessage(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           settingsTitle());
        m_link.setPreviewShown(true);
        return;
    }
    runConversion(paths, QStringLiteral("NEW1"), size);
}

void BatchCommands::runConversion(const QStringList &paths, const QString &tag,
                                  const std::optional<ConversionRules::Resize> &size)
{
    m_window.showProgressWindow(convertingCaption());
    PictureConversion conversion;
    conversion.addToList = m_link.addToList;
    conversion.progress = [this](double percent) { m_window.setProgress(percent); };
    conversion.showPicture = [this](const QImage &picture, QSize pictureSize) {
        m_link.imageBox->setPicture(picture, pictureSize);
    };
    const PictureConversion::Outcome outcome =
        conversion.run(paths, tag, m_link.imageBox->jpegOptions(), size);
    // A picture that would be too large has its own message, and every other failure shares one.
    if (outcome.failure != PictureConversion::Failure::None)
        m_prompter.message(outcome.failure == PictureConversion::Failure::TooLarge
                               ? tooLargeMessage()
                               : conversionFailedMessage());
    // finishConversion runs whether or not the conversion failed.
    finishConversion();
}
