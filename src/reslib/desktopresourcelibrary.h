/*
 * Declares the ResourceLibrary overrides for Qt. Texts and paths cross this interface as code page
 * 932 bytes, dialogs hand back their choices through reference arguments or as returned bytes, and
 * the ticket calls answer 1 for success and 0 for failure.
 */
#pragma once

#include <reslib/digitsettingsdialog.h>
#include <reslib/resourcelibrary.h>

// The resource library of this desktop: Qt dialogs and pickers, the byte-wise
// text helpers, and the ticket plug-in host.
class DesktopResourceLibrary final : public ResourceLibrary {
public:
    // Leaves the renderer empty; the digit settings dialog then has no preview row.
    DesktopResourceLibrary() = default;
    explicit DesktopResourceLibrary(DigitPreviewRenderer digitPreview);

    qint32 Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                       qint16& fillZero) override;
    qint32 Call_dlg110(QWidget* owner, qint32 kind, const QByteArray& text) override;
    qint32 Call_dlg111(QWidget* owner, SystemTime& date) override;
    qint32 Rb3ChooseColor(QWidget* owner, WinColor& color, CustColorTable& custColors) override;
    QByteArray Rb3FileDlg(QWidget* owner, qint32 flags, const QByteArray& filter,
                          const QByteArray& initialPath, const QByteArray& title) override;
    QByteArray Rb3FolderDlg(QWidget* owner, const QByteArray& prompt) override;
    QByteArray GetOsInfo() override;
    qint32 LenB_ASCII(const QByteArray& text) override;
    QByteArray MidB_ASCII(const QByteArray& text, qint32 start, qint32 length) override;
    // `plugin` is the path of the plug-in file, which is read again on each call; `row` is not
    // used.
    qint32 RB4_DrawSeiriken(const QByteArray& plugin, QPaintDevice* device,
                            const QByteArray& stopName, const QByteArray& date,
                            const QByteArray& time, qint32 route, qint16 seiriNum, qint16 row,
                            qint16 corpIndex) override;
    qint32 RB4_GetPlgInfo(const QByteArray& plugin, PlgInfo& info) override;
    qint32 RB4_SetPlgComment(const QByteArray& plugin, QPlainTextEdit* box) override;
    // Appends the plug-in's companies after the entries already in `list` and keeps its selection.
    qint32 RB4_SetCorpAddList(const QByteArray& plugin, QComboBox* list) override;

private:
    DigitPreviewRenderer m_digitPreview;
};
