#include <reslib/desktopresourcelibrary.h>

#include <reslib/cp932.h>
#include <reslib/osinfo.h>
#include <reslib/pickers.h>
#include <reslib/textbytes.h>
#include <reslib/textdialog.h>

#include <utility>

DesktopResourceLibrary::DesktopResourceLibrary(DigitPreviewRenderer digitPreview)
    : m_digitPreview(std::move(digitPreview))
{
}

void DesktopResourceLibrary::setDigitPreviewRenderer(DigitPreviewRenderer renderer)
{
    m_digitPreview = std::move(renderer);
}

qint32 DesktopResourceLibrary::Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode,
                                           qint16& shift, qint16& fillZero)
{
    return runDigitSettingsDialog(owner, keta, zeroMode, shift, fillZero, m_digitPreview);
}

qint32 DesktopResourceLibrary::Call_dlg110(QWidget* owner, qint32, const QByteArray& text)
{
    showTextDialog(owner, cp932::decodeLossy(text));
    return 1;
}

qint32 DesktopResourceLibrary::Call_dlg111(QWidget* owner, SystemTime& date)
{
    return pickers::chooseDate(owner, date);
}

qint32 DesktopResourceLibrary::Rb3ChooseColor(QWidget* owner, WinColor& color,
                                              CustColorTable& custColors)
{
    return pickers::chooseColor(owner, color, custColors);
}

QByteArray DesktopResourceLibrary::Rb3FileDlg(QWidget* owner, qint32, const QByteArray& filter,
                                              const QByteArray& initialPath,
                                              const QByteArray& title)
{
    const QString path =
        pickers::chooseFile(owner, pickers::fileDialogFilters(filter),
                            cp932::decodeLossy(initialPath), cp932::decodeLossy(title));
    return cp932::encodeLossy(path);
}

QByteArray DesktopResourceLibrary::Rb3FolderDlg(QWidget* owner, const QByteArray& prompt)
{
    return cp932::encodeLossy(pickers::chooseFolder(owner, cp932::decodeLossy(prompt)));
}

QByteArray DesktopResourceLibrary::GetOsInfo()
{
    return cp932::encodeLossy(osinfo::systemName());
}

qint32 DesktopResourceLibrary::LenB_ASCII(const QByteArray& text)
{
    return textbytes::lenB(text);
}

QByteArray DesktopResourceLibrary::MidB_ASCII(const QByteArray& text, qint32 start, qint32 length)
{
    return textbytes::midB(text, start, length);
}

// The ticket plug-in host has no plug-in format to load yet: every file is
// answered as "not a plug-in", so nothing is drawn or listed.
qint32 DesktopResourceLibrary::RB4_DrawSeiriken(const QByteArray&, QPaintDevice*, const QByteArray&,
                                                const QByteArray&, const QByteArray&, qint32,
                                                qint16, qint16, qint16)
{
    return 0;
}

qint32 DesktopResourceLibrary::RB4_GetPlgInfo(const QByteArray&, PlgInfo&)
{
    return 0;
}

qint32 DesktopResourceLibrary::RB4_SetPlgComment(const QByteArray&, QPlainTextEdit*)
{
    return 0;
}

qint32 DesktopResourceLibrary::RB4_SetCorpAddList(const QByteArray&, QComboBox*)
{
    return 0;
}
