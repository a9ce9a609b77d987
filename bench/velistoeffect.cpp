// velisto-effect N IN OUT: applies effect N (1 to 16) to the picture IN and writes OUT, through
// the same code as the viewer. Reads PPM, PNG, BMP and JPEG; writes PPM, PNG or BMP, chosen by
// the file name's extension. The harness for the effect benchmarks.

#include "imaging/effects/pictureeffects.h"
#include "ppmfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace
{

// Diffusion's generator is seeded the same way every run, so outputs can be compared.
constexpr quint64 diffuseSeed = 20240229;

int fail(const QString &message)
{
    std::fprintf(stderr, "velisto-effect: %s\n", qPrintable(message));
    return 1;
}

QString extensionOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

QImage load(const QString &path, QString *error)
{
    const QString ext = extensionOf(path);
    if (ext == "ppm" || ext == "pnm") {
        // Plain-text and grey PPM variants go through Qt's reader.
        QImage picture = PpmFile::read(path, error);
        if (!picture.isNull() || !QFileInfo(path).isReadable())
            return picture;
    }
    static const QStringList formats = {"ppm", "pnm", "png", "bmp", "jpg", "jpeg"};
    if (!formats.contains(ext)) {
        *error = QStringLiteral("unknown picture type \"%1\" (PPM, PNG, BMP or JPEG)").arg(ext);
        return {};
    }
    QImageReader reader(path, ext == "pnm" ? "ppm" : ext.toLatin1());
    reader.setAllocationLimit(0);
    QImage picture = reader.read();
    if (picture.isNull())
        *error = reader.errorString();
    return picture;
}

bool save(const QImage &picture, const QString &path, QString *error)
{
    const QString ext = extensionOf(path);
    if (ext == "ppm")
        return PpmFile::write(picture, path, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, ext.toLatin1());
    if (!writer.write(picture)) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: velisto-effect N IN OUT\n"
                             "  N    effect number, 1 to 16\n"
                             "  IN   picture to read: .ppm, .png, .bmp or .jpg\n"
                             "  OUT  picture to write: .ppm, .png or .bmp\n");
        return 2;
    }
    bool isNumber = false;
    const int n = args[1].toInt(&isNumber);
    if (!isNumber || n < 1 || n > velisto::effects::count)
        return fail(
            QStringLiteral("effect must be a number from 1 to 16, not \"%1\"").arg(args[1]));
    const QString in = args[2];
    const QString out = args[3];
    if (!QStringList{"ppm", "png", "bmp"}.contains(extensionOf(out)))
        return fail(QStringLiteral("%1: output must end in .ppm, .png or .bmp").arg(out));

    QString error;
    const QImage picture = load(in, &error);
    if (picture.isNull())
        return fail(QStringLiteral("cannot read %1: %2").arg(in, error));

    velisto::effects::Options options;
    options.seed = diffuseSeed;
    options.appDir = app.applicationDirPath();
    const QImage result = velisto::effects::apply(n, picture, options);
    if (result.isNull())
        return fail(QStringLiteral("not enough memory for the result"));

    if (!save(result, out, &error))
        return fail(QStringLiteral("cannot write %1: %2").arg(out, error));
    return 0;
}
