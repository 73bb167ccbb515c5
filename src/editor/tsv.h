#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Blocks of cells as spreadsheets put them on the clipboard: cells separated
// by tabs, rows by LF or CR LF, a cell holding a tab, a line end or a quote
// enclosed in double quotes with "" for a quote.
namespace tsv {

// The rows of `text`. A line end at the very end does not start another row;
// empty text gives no rows.
QList<QStringList> parse(const QString& text);

// The text of `cells`, every row ended by CR LF.
QString format(const QList<QStringList>& cells);

} // namespace tsv
