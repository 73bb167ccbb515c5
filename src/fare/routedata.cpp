/*
 * Keeps the loaded route and the position in it. setEntry() has to run before loadRoute(), which
 * checks the file against the stored section and takes the starting position from it; step() then
 * moves that position. Positions count from 0, table rows from 1.
 */
#include <fare/routedata.h>

#include <fare/hy3file.h>
#include <fare/routeset.h>
#include <fare/stepping.h>

#include <reslib/systemreason.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

void DataIo::setEntry(const QString& routeText, const QString& sectionText)
{
    m_routeNo = routeText;
    m_sectionNo = routeset::sectionNoFromText(sectionText);
}

RouteLoadResult DataIo::loadRoute(const QString& path)
{
    // A folder or a pipe of that name is no fare data file.
    if (!QFileInfo(path).isFile())
        return RouteLoadResult::fileMissing();

    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return RouteLoadResult::readFailed(
            QStringLiteral("運賃データファイルを開けません（%1）：%2")
                .arg(path, systemreason::ofFile(file, errno)));
    errno = 0;
    const QByteArray bytes = file.read(qMin(file.size(), Hy3File::maxUsefulBytes));
    // The error state and its reason are taken before close(), which can change both.
    const bool readOk = file.error() == QFileDevice::NoError;
    const QString readError = systemreason::ofFile(file, errno);
    file.close();
    if (!readOk)
        return RouteLoadResult::readFailed(
            QStringLiteral("運賃データファイルを読めません（%1）：%2").arg(path, readError));

    // An empty file is how a route is left unregistered: a file too short
    // for its row count has none.
    const std::optional<qint16> count = Hy3File::readCount(bytes);
    // Tested ahead of the section: with 0 rows every section would exceed -1 and be reported as
    // too large.
    if (!count || *count == 0)
        return RouteLoadResult::noRows();
    // With 10 rows, sections 1 to 9 pass, so at least one row follows the starting one. A negative
    // count is refused here too, as the section is at least 1.
    if (m_sectionNo > *count - 1)
        return RouteLoadResult::sectionTooLarge();

    const Hy3File::ReadResult data = Hy3File::read(bytes);
    if (!data.ok())
        return RouteLoadResult::readFailed(data.error);

    // Every check is behind us: from here on nothing can fail, so the table
    // is never left half replaced.
    ClearFareTable();
    int r = 0;
    // read() refuses more than 301 rows, so r stays within the table.
    for (const FareRow& row : data.rows)
        m_table.row(++r) = row;
    m_dataPos = qint16(m_sectionNo - 1);
    m_dataCount = *count;
    return RouteLoadResult::loaded();
}

bool DataIo::step(int index)
{
    const std::optional<qint16> target = stepping::target(m_dataPos, m_dataCount, index);
    if (!target)
        return false;
    m_dataPos = *target;
    return true;
}

// Empties the rows only. DataPos and DataCount keep their values, which is why loadRoute() sets
// them itself afterwards.
void DataIo::ClearFareTable()
{
    m_table.clear();
}

FareResult DataIo::SetFareCell(int row, int column, const QVariant& value)
{
    if (!FareTable::isRow(row))
        return FareResult::failure(QStringLiteral("運賃データの行 %1 は範囲外です（1〜%2）")
                                       .arg(row)
                                       .arg(farelimits::rows));
    // The last column, 152, is Col(150).
    if (column < 1 || column > 2 + farelimits::columns)
        return FareResult::failure(QStringLiteral("運賃データの列 %1 は範囲外です（1〜%2）")
                                       .arg(column)
                                       .arg(2 + farelimits::columns));
    FareRow& target = m_table.row(row);
    if (column == 1) {
        target.Chimei = value.toString();
        return FareResult::success();
    }
    bool ok = false;
    // Parsed in 64 bits so that 40000 is refused below instead of wrapping to -25536.
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint16>::min() ||
        number > std::numeric_limits<qint16>::max())
        return FareResult::failure(
            QStringLiteral(
                "運賃データの行 %1 列 %2 の値「%3」は -32768〜32767 の整数ではありません")
                .arg(row)
                .arg(column)
                .arg(value.toString()));
    if (column == 2)
        target.SeiriNum = qint16(number);
    else
        target.setCol(column - 2, qint16(number));
    return FareResult::success();
}
