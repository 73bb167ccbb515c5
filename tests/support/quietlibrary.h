/*
 * Stands in for the real resource library with stubs that ignore their arguments. Output
 * parameters taken by reference, such as those of Call_dlg100 and RB4_GetPlgInfo, are left
 * untouched, so a caller reads back what it put in. A derived class replaces just the calls it
 * needs, as SystemNameLibrary does with GetOsInfo.
 */
#pragma once

#include <reslib/resourcelibrary.h>

#include <QByteArray>

// A resource library whose every operation answers nothing: 0, an empty text.
// Test libraries derive from it and override only what their test watches.
class QuietLibrary : public ResourceLibrary {
public:
    qint32 Call_dlg100(QWidget*, qint16, qint16&, qint16&, qint16&) override { return 0; }
    qint32 Call_dlg110(QWidget*, qint32, const QByteArray&) override { return 0; }
    qint32 Call_dlg111(QWidget*, SystemTime&) override { return 0; }
    qint32 Rb3ChooseColor(QWidget*, WinColor&, CustColorTable&) override { return 0; }
    QByteArray Rb3FileDlg(QWidget*, qint32, const QByteArray&, const QByteArray&,
                          const QByteArray&) override
    {
        // The braces build a null QByteArray, for which both isNull() and isEmpty() hold.
        return {};
    }
    QByteArray Rb3FolderDlg(QWidget*, const QByteArray&) override { return {}; }
    QByteArray GetOsInfo() override { return {}; }
    qint32 LenB_ASCII(const QByteArray&) override { return 0; }
    QByteArray MidB_ASCII(const QByteArray&, qint32, qint32) override { return {}; }
    qint32 RB4_DrawSeiriken(const QByteArray&, QPaintDevice*, const QByteArray&, const QByteArray&,
                            const QByteArray&, qint32, qint16, qint16, qint16) override
    {
        return 0;
    }
    qint32 RB4_GetPlgInfo(const QByteArray&, PlgInfo&) override { return 0; }
    qint32 RB4_SetPlgComment(const QByteArray&, QPlainTextEdit*) override { return 0; }
    qint32 RB4_SetCorpAddList(const QByteArray&, QComboBox*) override { return 0; }
};
