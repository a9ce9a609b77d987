#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class SkinnedFrame;

// BrowserPath: picks the folder to search. A drive list (the mounted file systems), the folder
// list of the chosen drive opened down to the current folder, and the chosen path, which the user
// may also type. "确 定" hands the path on unchecked and unloads the window, "取 消" unloads it,
// the close button only hides it.
class FolderChooser : public QWidget
{
    Q_OBJECT
public:
    explicit FolderChooser(QWidget *parent = nullptr);

    QComboBox *driveList() const { return m_drives; }      // Drive1
    QListWidget *folderList() const { return m_folders; }  // Dir1
    QLineEdit *pathBox() const { return m_path; }          // Text1
    QPushButton *okButton() const { return m_ok; }         // Command1
    QPushButton *cancelButton() const { return m_cancel; } // Command2
    SkinnedFrame *frame() const { return m_frame; }        // xp_canvas1

    QString drive() const;
    QString folder() const { return m_folder; }

    // The drive list's drive changed: the folder list moves to that drive's current folder.
    void setDrive(const QString &drive);
    // The folder list's folder changed: it opens down to that folder.
    void setFolder(const QString &path);

Q_SIGNALS:
    void chosen(const QString &path);

private:
    void accept();
    void cancel();

    SkinnedFrame *m_frame;
    QComboBox *m_drives;
    QListWidget *m_folders;
    QLineEdit *m_path;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QWidget *m_body;
    QStringList m_driveList;
    QString m_folder;
};
