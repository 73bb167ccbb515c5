// Writes the pixels of pictures in the raw layout of panel/rawpicture.h, so
// that the program shows its built-in pictures without decoding them:
//
//     panel_rawpictures INPUT OUTPUT [INPUT OUTPUT]...
//
// Run by the build on assets/panel.png and assets/icon.png, which stay the
// source of the artwork.

#include <panel/rawpicture.h>
#include <reslib/safesave.h>

#include <QImage>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc < 3 || argc % 2 != 1) {
        err << "usage: panel_rawpictures INPUT OUTPUT [INPUT OUTPUT]...\n";
        return 2;
    }
    for (int i = 1; i < argc; i += 2) {
        const QString input = QString::fromLocal8Bit(argv[i]);
        const QString output = QString::fromLocal8Bit(argv[i + 1]);
        const QByteArray bytes = rawpicture::encode(QImage(input));
        if (bytes.isEmpty()) {
            err << "cannot read a picture from " << input << '\n';
            return 1;
        }
        const SaveResult saved = saveAtomically(output, bytes);
        if (!saved.ok()) {
            err << "cannot write " << output << ": " << saved.description << '\n';
            return 1;
        }
    }
    return 0;
}
