#pragma once

#include "picturesavedialog.h"

class QWidget;

// The save dialog of "保存当前图像" as a real file dialog.
class FileSaveDialog : public PictureSaveDialog
{
public:
    explicit FileSaveDialog(QWidget *parent = nullptr) : m_parent(parent) {}

    std::optional<Choice> choose(const QString &title, const QStringList &filters) override;

private:
    QWidget *m_parent;
};
