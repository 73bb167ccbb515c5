/*
 * Carries out the resource library's calls by converting between the callers' code page 932 bytes
 * and Unicode and passing the work on to the dialogs, pickers, text helpers and ticket painter.
 * Displayed text is decoded with invalid bytes replaced, and results are encoded with '?' for
 * characters without a code page 932 form. The calls on a ticket plug-in share loadPlugin() and
 * return 0, leaving their outputs alone, when it gives nothing. Between calls the object keeps
 * just the digit preview renderer.
 */
#include <reslib/desktopresourcelibrary.h>

#include <reslib/cp932.h>
#include <reslib/osinfo.h>
#include <reslib/pickers.h>
#include <reslib/textbytes.h>
#include <reslib/textdialog.h>
#include <reslib/ticketpainter.h>
#include <reslib/ticketpluginfile.h>

#include <QComboBox>
#include <QPlainTextEdit>

#include <optional>
#include <utility>

namespace {

// Each call reads the file afresh: it is small, and an edited plug-in shows
// at the next ticket without reloading.
std::optional<TicketPlugin> loadPlugin(const QByteArray& path)
{
    // Decoding is strict here, unlike for displayed text: a path with a replaced character would
    // name a different file. An empty path counts as no plug-in.
    const std::optional<QString> name = cp932::decode(path);
    if (!name || name->isEmpty())
        return std::nullopt;
    return TicketPluginFile::readFile(*name).plugin;
}

} // namespace

DesktopResourceLibrary::DesktopResourceLibrary(DigitPreviewRenderer digitPreview)
    : m_digitPreview(std::move(digitPreview))
{
}

qint32 DesktopResourceLibrary::Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode,
                                           qint16& shift, qint16& fillZero)
{
    return runDigitSettingsDialog(owner, keta, zeroMode, shift, fillZero, m_digitPreview);
}

// The second argument has no effect, and the result is 1 whatever happens in the dialog.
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

// The flags are ignored. The filter goes on as raw bytes because fileDialogFilters() splits it at
// its NULs before decoding the parts. A cancelled dialog gives an empty path and so an empty
// result.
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

// The row number is not printed: a ticket names its stop by the ticket number.
qint32 DesktopResourceLibrary::RB4_DrawSeiriken(const QByteArray& plugin, QPaintDevice* device,
                                                const QByteArray& stopName, const QByteArray& date,
                                                const QByteArray& time, qint32 route,
                                                qint16 seiriNum, qint16, qint16 corpIndex)
{
    const std::optional<TicketPlugin> loaded = loadPlugin(plugin);
    if (!loaded)
        return 0;
    // Initialised by position, so the order of the values has to match TicketFields.
    const TicketFields fields{cp932::decodeLossy(stopName),
                              cp932::decodeLossy(date),
                              cp932::decodeLossy(time),
                              route,
                              seiriNum,
                              corpIndex};
    return ticketpainter::draw(*loaded, device, fields) ? 1 : 0;
}

qint32 DesktopResourceLibrary::RB4_GetPlgInfo(const QByteArray& plugin, PlgInfo& info)
{
    const std::optional<TicketPlugin> loaded = loadPlugin(plugin);
    if (!loaded)
        return 0;
    // `info` is assigned as a whole and only after a successful load; on failure the caller keeps
    // its former values.
    info = loaded->info;
    return 1;
}

qint32 DesktopResourceLibrary::RB4_SetPlgComment(const QByteArray& plugin, QPlainTextEdit* box)
{
    // A null box is settled before loading, so the file is not read for nothing.
    const std::optional<TicketPlugin> loaded = box ? loadPlugin(plugin) : std::nullopt;
    if (!loaded)
        return 0;
    box->setPlainText(loaded->notes);
    return 1;
}

qint32 DesktopResourceLibrary::RB4_SetCorpAddList(const QByteArray& plugin, QComboBox* list)
{
    const std::optional<TicketPlugin> loaded = list ? loadPlugin(plugin) : std::nullopt;
    if (!loaded)
        return 0;
    // The names are added, never chosen: a list without a selection keeps
    // none (company −1) until the operator picks one.
    const int selected = list->currentIndex();
    list->addItems(loaded->companies);
    // QComboBox selects the first entry by itself when items go into an empty list, moving the
    // index from −1 to 0, so the old index is put back. Since the names are appended, that index
    // still means the same entry.
    list->setCurrentIndex(selected);
    return 1;
}
