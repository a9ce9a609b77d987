#pragma once

#include <QImageIOPlugin>

// The program's image-format plugin: every picture extension the program accepts that Qt's own
// readers do not read (or, for Targa, read only in part) opens through QImageReader, wherever
// the program reads pictures. It lands in the program folder's imageformats/.
class FormatPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "formatplugin.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device,
                            const QByteArray &format = QByteArray()) const override;
};
