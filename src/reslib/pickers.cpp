/*
 * Runs the modal colour, file, folder and date pickers and translates between their Qt types and
 * the library's records. Colour and date edit the caller's record and return 1, or return 0 when
 * cancelled; file and folder return a path, empty when cancelled.
 */
#include <reslib/pickers.h>

#include <reslib/cp932.h>
#include <reslib/wincolorqt.h>

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QVBoxLayout>

namespace pickers {

QStringList fileDialogFilters(const QByteArray& pairs)
{
    // The example "A\0*.a\0\0" splits into "A", "*.a", "" and "": the first pair becomes a filter,
    // and the empty description at index 2 ends the loop.
    QList<QByteArray> parts = pairs.split('\0');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() || parts[i + 1].isEmpty())
            break;
        QString description = cp932::decodeLossy(parts[i]);
        // Qt separates the patterns of one filter by spaces, so "*.bmp;*.jpg" becomes "*.bmp
        // *.jpg".
        QString patterns =
            cp932::decodeLossy(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // The two-argument arg() fills both places in one pass, so a "%2" inside a description
        // stays as text.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

qint32 chooseColor(QWidget* owner, WinColor& color, CustColorTable& custColors)
{
    // Qt keeps 16 custom colours; the table's 17th entry is carried unchanged.
    const int slots = qMin(QColorDialog::customCount(), int(custColors.size()));
    // Qt's custom colours are shared by the whole program, so the caller's table is loaded before
    // the dialog is built.
    for (int i = 0; i < slots; ++i)
        QColorDialog::setCustomColor(i, toQColor(custColors[size_t(i)]));
    QColorDialog dialog(toQColor(color), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Read back before the result is checked: custom colours changed in the dialog are kept even
    // on Cancel, while `color` is not.
    for (int i = 0; i < slots; ++i)
        custColors[size_t(i)] = fromQColor(QColorDialog::customColor(i));
    if (!chosen)
        return 0;
    color = fromQColor(dialog.selectedColor());
    return 1;
}

QString chooseFile(QWidget* owner, const QStringList& filters, const QString& initialPath,
                   const QString& title)
{
    return QFileDialog::getOpenFileName(owner, title, initialPath,
                                        filters.join(QStringLiteral(";;")));
}

QString chooseFolder(QWidget* owner, const QString& prompt)
{
    return QFileDialog::getExistingDirectory(owner, prompt);
}

qint32 chooseDate(QWidget* owner, SystemTime& date)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("日付の選択"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setAccessibleName(QStringLiteral("日付"));
    QDate start(date.wYear, date.wMonth, date.wDay);
    // A record still all zero is no valid date, and the calendar then opens on today.
    calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a day, by double click or Enter, counts as OK.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QDate chosen = calendar->selectedDate();
    date.wYear = quint16(chosen.year());
    date.wMonth = quint16(chosen.month());
    date.wDay = quint16(chosen.day());
    // Qt numbers Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6: 7 % 7 gives 0 and the
    // other days keep their number. The time fields are left as they were.
    date.wDayOfWeek = quint16(chosen.dayOfWeek() % 7);
    return 1;
}

} // namespace pickers
