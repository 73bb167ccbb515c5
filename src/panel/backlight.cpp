#include <fare/farelimits.h>
#include <panel/backlight.h>
#include <panel/form1.h>
#include <widgets/messagebox.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Error numbers of the picture errors, as the message reports them.
constexpr int errSubscript = 9;
constexpr int errInternal = 51;
constexpr int errFileNotFound = 53;
constexpr int errDeviceIo = 57;
constexpr int errPathFileAccess = 75;
constexpr int errInvalidPicture = 481;

QString explanation(int number)
{
    switch (number) {
    case 7:
    case 28:
    case errInternal:
        return QStringLiteral(
            "　内部的なエラーです。ことり軌道へ報告してください。エラー場所：frmCtl.Option4_Click()");
    case errFileNotFound:
    case errPathFileAccess:
    case 76:
        return QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    case errDeviceIo:
    case 68:
        return QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    case errInvalidPicture:
        return QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
    default:
        return QString();
    }
}

// The number for a file that could not be opened, by what the system said.
int openErrorNumber(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::ReadError:
        return errDeviceIo;
    case QFileDevice::ResourceError:
        return 7;
    default:
        return errPathFileAccess;
    }
}

// The number for a picture the reader could not load. Content it cannot
// decode, or that is not one of the picture kinds the options offer, is
// "not a picture"; a failing read from the disk is a device error.
int readErrorNumber(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return errFileNotFound;
    case QImageReader::DeviceError:
        return errDeviceIo;
    case QImageReader::InvalidDataError:
    case QImageReader::UnsupportedFormatError:
        return errInvalidPicture;
    case QImageReader::UnknownError:
        return errInternal;
    }
    return errInternal;
}

struct Loaded {
    QImage picture;
    int error = 0;
};

// Reads a Windows bitmap, GIF or JPEG; the kind is decided by the content,
// whatever the file is named.
Loaded loadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, openErrorNumber(file.error())};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "gif" && format != "jpeg")
        return {{}, errInvalidPicture};
    QImage picture = reader.read();
    if (picture.isNull())
        return {{}, readErrorNumber(reader.error())};
    // Drawn at its own size in pixels, whatever a "@2x" in the name suggests.
    picture.setDevicePixelRatio(1);
    return {picture, 0};
}

void reportError(QWidget* parent, int number)
{
    const QString crlf = QStringLiteral("\r\n");
    msgbox::show(parent,
                 QStringLiteral("エラーです。") + crlf + crlf + QStringLiteral("エラーコード：") +
                     QString::number(number) + explanation(number),
                 QMessageBox::Critical, QMessageBox::Ok, QStringLiteral("エラー"));
}

} // namespace

void applyBacklight(Form1& panel, qint16 index, const BacklightOptions& options,
                    QWidget* messageParent)
{
    int error = 0;
    if (index < 0 || index > 2) {
        error = errSubscript;
    } else if (options.userPicture) {
        // An empty path names no file, so it is skipped like a missing one.
        if (QFileInfo(options.pictureFile).isFile()) {
            const Loaded loaded = loadPicture(options.pictureFile);
            if (loaded.error == 0)
                panel.setBackgroundPicture(loaded.picture);
            error = loaded.error;
        }
    } else {
        panel.setBackgroundPicture(panel.imgRes[size_t(index)]);
    }

    if (error != 0)
        reportError(messageParent, error);

    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        if (SeiriNumLabel* label = panel.lblSeiriNum[size_t(i)])
            label->setForeColor(options.ticketColor);
    }
}
