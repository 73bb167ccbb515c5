#pragma once

#include <reslib/resourcelibrary.h>

#include <QString>
#include <QStringList>

class QWidget;

// The pickers behind the resource library's Rb3 and date calls, on Qt's
// standard dialogs.
namespace pickers {

// Qt file-dialog filters from description and pattern pairs, each ended by
// NUL, plus a final NUL: "ビットマップ(*.bmp)\0*.bmp\0\0" gives
// "ビットマップ(*.bmp) (*.bmp)". A description without a pattern ends the list.
QStringList fileDialogFilters(const QByteArray& pairs);

qint32 chooseColor(QWidget* owner, WinColor& color, CustColorTable& custColors);
QString chooseFile(QWidget* owner, const QStringList& filters, const QString& initialPath,
                   const QString& title);
QString chooseFolder(QWidget* owner, const QString& prompt);
qint32 chooseDate(QWidget* owner, SystemTime& date);

} // namespace pickers
