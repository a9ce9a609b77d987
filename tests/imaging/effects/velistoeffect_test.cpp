/*
 * Runs the command-line tool named by VELISTO_EFFECT_TOOL through a shell pipe and captures its
 * exit code and combined output. Bad arguments must give a non-zero exit, a readable message and
 * no output file. Output in PPM, PNG or BMP must read back equal to effects::apply. Two negatives,
 * the first written as PPM, must restore the picture.
 */
#include "imaging/effects/pictureeffects.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{

struct ToolRun {
    int exitCode;
    std::string output;
};

// The tool's exit code and what it wrote to stderr and stdout.
ToolRun runTool(const QStringList &arguments)
{
    // Each argument is single-quoted for the shell, and 2>&1 sends stderr into the same pipe, so
    // error messages are captured.
    std::string command = VELISTO_EFFECT_TOOL;
    for (const QString &a : arguments)
        command += " '" + a.toStdString() + "'";
    command += " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    // If popen fails, the exit code stays −1 and the output stays empty.
    if (!pipe)
        return run;
    char buffer[256];
    // Reads in blocks until fread returns 0 at the end of the tool's output.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // Only a normal exit gives a code; a tool ended by a signal reports −1, which still counts as
    // non-zero.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(VelistoEffectTool, RefusesBadArgumentsWithAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = QDir(dir.path()).filePath("in.png");
    ASSERT_TRUE(QImageWriter(in).write(TestPictures::random(4, 3, 1)));
    // A text file with a picture's extension makes the read fail on content rather than on a
    // missing file.
    const QString notPicture = QDir(dir.path()).filePath("text.png");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }
    // None of the failing cases may create this file; the check comes after the loop.
    const QString out = QDir(dir.path()).filePath("out.ppm");

    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"0", in, out}, "effect must be a number from 1 to 16"},
        {{"17", in, out}, "effect must be a number from 1 to 16"},
        {{"x", in, out}, "effect must be a number from 1 to 16"},
        {{"3", QDir(dir.path()).filePath("missing.ppm"), out}, "cannot read"},
        {{"3", notPicture, out}, "cannot read"},
        {{"3", in, "/nonexistent/velisto/out.ppm"}, "cannot write"},
        {{"3", in, QDir(dir.path()).filePath("out.jpg")}, "output must end in .ppm, .png or .bmp"},
        {{"3", in}, "usage"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_NE(run.output.find(c.message), std::string::npos)
            << c.arguments.join(' ').toStdString() << ": " << run.output;
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(VelistoEffectTool, WritesTheEffectInTheFormatOfItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = TestPictures::random(9, 7, 4);
    const QString in = QDir(dir.path()).filePath("in.bmp");
    ASSERT_TRUE(QImageWriter(in).write(picture));
    for (const char *ext : {"ppm", "png", "bmp"})
        for (int n : {1, 9, 15}) {
            const QString out = QDir(dir.path()).filePath(QString("out%1.%2").arg(n).arg(ext));
            const ToolRun run = runTool({QString::number(n), in, out});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            // The file is read back as RGB32 and compared with apply using seed 0. Effects 1, 9
            // and 15 use no random draws.
            EXPECT_EQ(QImageReader(out).read().convertToFormat(QImage::Format_RGB32),
                      velisto::effects::apply(n, picture, withOptions(nullptr)))
                << ext << ", effect " << n;
        }
}

TEST(VelistoEffectTool, ReadsItsOwnPpmBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = TestPictures::random(13, 5, 8);
    const QString in = QDir(dir.path()).filePath("in.png");
    const QString once = QDir(dir.path()).filePath("once.ppm");
    const QString twice = QDir(dir.path()).filePath("twice.png");
    ASSERT_TRUE(QImageWriter(in).write(picture));
    // Two negatives give the picture back, through a PPM on the way.
    ASSERT_EQ(runTool({"14", in, once}).exitCode, 0);
    ASSERT_EQ(runTool({"14", once, twice}).exitCode, 0);
    EXPECT_EQ(QImageReader(twice).read().convertToFormat(QImage::Format_RGB32), picture);
}
