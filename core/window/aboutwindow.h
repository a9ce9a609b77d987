#pragma once

#include <QDialog>

// The About window: the program's name, version and credits.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(const QString &appDir, QWidget *parent = nullptr);

    static QString versionText();
};
