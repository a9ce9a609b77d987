/*
 * Shows a non-native Qt save dialog that adds no suffix to the typed name. It returns the first
 * selected path and the position of the chosen type in the offered filters, or nothing when the
 * dialog is cancelled or nothing is selected.
 */
#include "filesavedialog.h"

#include <QFileDialog>

std::optional<PictureSaveDialog::Choice> FileSaveDialog::choose(const QString &title,
                                                                const QStringList &filters)
{
    QFileDialog dialog(m_parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // The name stays as typed: no extension is added for the chosen type.
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Choice{dialog.selectedFiles().first(),
                  int(qMax<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}
