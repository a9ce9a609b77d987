#pragma once

#include <QRectF>
#include <QWidget>

// A small picture of the screen with the active region on it: a grey box framed by four red
// edge bars. The region is kept in twips of this picture.
class RegionEditor : public QWidget
{
    Q_OBJECT
public:
    explicit RegionEditor(QWidget *parent = nullptr);

    // Left, top, width and height in twips.
    QRectF region() const { return m_region; }
    void setRegion(const QRectF &region);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_region{720, 600, 855, 495};
};
