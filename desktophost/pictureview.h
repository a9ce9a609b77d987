#pragma once

#include <QImage>
#include <QWidget>

namespace velisto::desktophost
{

// Shows a monitor-sized picture: the Active Desktop's wallpaper when it names a picture.
class PictureView : public QWidget
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace velisto::desktophost
