#pragma once

#include <reslib/libraryrecords.h>

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QWidget;
class QPaintDevice;
class QPlainTextEdit;
class QComboBox;

// The maker's library of dialogs, pickers, text helpers and the ticket plug-in
// host. Every caller goes through this interface; texts cross it as code page
// 932 bytes. Dialogs are modal to `owner`.
class ResourceLibrary {
public:
    virtual ~ResourceLibrary() = default;

    // Per-digit settings dialog. The three values hold the current settings on
    // entry and the chosen ones on return; 1 means confirmed.
    virtual qint32 Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                               qint16& fillZero) = 0;
    // Shows a multi-line text (CR LF breaks) until closed.
    virtual qint32 Call_dlg110(QWidget* owner, qint32 kind, const QByteArray& text) = 0;
    // Date picker; non-zero when a date was chosen into `date`.
    virtual qint32 Call_dlg111(QWidget* owner, SystemTime& date) = 0;
    // Colour picker; non-zero when `color` holds the chosen colour. May update
    // `custColors`.
    virtual qint32 Rb3ChooseColor(QWidget* owner, WinColor& color, CustColorTable& custColors) = 0;
    // File picker. `filter` holds description and pattern pairs, each ended by
    // NUL, plus a final NUL. Returns the full path, empty when cancelled.
    virtual QByteArray Rb3FileDlg(QWidget* owner, qint32 flags, const QByteArray& filter,
                                  const QByteArray& initialPath, const QByteArray& title) = 0;
    // Folder picker; the folder, empty when cancelled.
    virtual QByteArray Rb3FolderDlg(QWidget* owner, const QByteArray& prompt) = 0;
    // Name of the running system.
    virtual QByteArray GetOsInfo() = 0;
    virtual qint32 LenB_ASCII(const QByteArray& text) = 0;
    virtual QByteArray MidB_ASCII(const QByteArray& text, qint32 start, qint32 length) = 0;
    // Has the plug-in draw the ticket into `device`.
    virtual qint32 RB4_DrawSeiriken(const QByteArray& plugin, QPaintDevice* device,
                                    const QByteArray& stopName, const QByteArray& date,
                                    const QByteArray& time, qint32 route, qint16 seiriNum,
                                    qint16 row, qint16 corpIndex) = 0;
    // 0 when `plugin` is not a valid plug-in; otherwise `info` is filled.
    virtual qint32 RB4_GetPlgInfo(const QByteArray& plugin, PlgInfo& info) = 0;
    virtual qint32 RB4_SetPlgComment(const QByteArray& plugin, QPlainTextEdit* box) = 0;
    // Adds the plug-in's company names to `list`, leaving its selection as it was.
    virtual qint32 RB4_SetCorpAddList(const QByteArray& plugin, QComboBox* list) = 0;
};

namespace reslib {

// The process's one library: the one installed last. A program installs its
// own before anything asks (the simulator and the editor the desktop one);
// asking with none installed ends the program.
ResourceLibrary& library();

// Replaces the library (tests install recording fakes); returns the previous one.
std::unique_ptr<ResourceLibrary> install(std::unique_ptr<ResourceLibrary> library);

} // namespace reslib
