#include <editor/stopnamesmodel.h>

#include <editor/readingsfile.h>

#include <fare/stopnamelist.h>
#include <reslib/cp932.h>
#include <reading/readingdictionary.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Up to `limit` bytes of `path`; empty for a missing file. A failure is
// described in `error`.
QByteArray readFile(const QString& path, qint64 limit, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile() || info.size() > limit) {
        error = QStringLiteral("%1 を読めません").arg(path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 を読めません：%2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

// The two fields of a readings.csv line, each optionally quoted and with
// blanks around; nullopt for a note, a blank line or another count.
std::optional<std::pair<QString, QString>> readingFields(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    QStringList fields = trimmed.split(QLatin1Char(','));
    if (fields.size() != 2)
        return std::nullopt;
    for (QString& field : fields) {
        field = field.trimmed();
        if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) &&
            field.endsWith(QLatin1Char('"')))
            field = field.mid(1, field.size() - 2).trimmed();
    }
    return std::pair{fields[0], fields[1]};
}

// What readings.csv takes as a reading: kana, ー and blanks.
bool isKanaReading(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'ぁ' && u <= u'ゖ') || (u >= u'ァ' && u <= u'ヺ') || u == u'ー' ||
              c.isSpace()))
            return false;
    }
    return true;
}

QString written(const QString& name)
{
    return name.normalized(QString::NormalizationForm_KC);
}

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString StopNamesModel::languageOf(int column)
{
    switch (column) {
    case English:
        return QStringLiteral("en");
    case Chinese:
        return QStringLiteral("zh-Hans");
    case Korean:
        return QStringLiteral("ko");
    default:
        return QString();
    }
}

StopNamesModel::StopNamesModel(QObject* parent) : QAbstractTableModel(parent) {}

QString StopNamesModel::load(const QString& folder, const QStringList& stops)
{
    QStringList errors;
    QString error;
    m_folder = folder;
    m_readingsFile = folder.isEmpty() ? QByteArray()
                                      : readFile(sound::ReadingDictionary::filePath(folder),
                                                 sound::ReadingDictionary::maximumFileBytes, error);
    if (!error.isEmpty())
        errors << std::exchange(error, QString());
    m_namesFile = folder.isEmpty() ? QByteArray()
                                   : readFile(StopNameList::filePath(folder),
                                              StopNameList::maximumFileBytes, error);
    if (!error.isEmpty())
        errors << error;
    if (!m_namesFile.isEmpty() && !StopNameList::parse(m_namesFile).list) {
        errors
            << QStringLiteral("%1 は名前の表として読めません").arg(StopNameList::filePath(folder));
        m_namesFile.clear();
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
    m_undo.clear();
    setStops(stops);
    return errors.join(QLatin1Char('\n'));
}

QHash<QString, QString> StopNamesModel::fileReadings() const
{
    QHash<QString, QString> readings;
    const QString text = cp932::decodeUtf8OrCp932(m_readingsFile).value_or(QString());
    for (const QString& line : linesOf(text)) {
        // The first line of a written form is the one read.
        if (const auto fields = readingFields(line);
            fields && !readings.contains(written(fields->first)))
            readings.insert(written(fields->first), fields->second);
    }
    return readings;
}

StopNamesModel::Row StopNamesModel::rowFor(const QString& name,
                                           const QHash<QString, QString>& readings,
                                           const std::optional<StopNameList>& names) const
{
    Row row;
    row.name = name;
    row.texts[Name] = name;
    row.texts[Reading] = readings.value(written(name));
    if (names) {
        for (int column : {English, Chinese, Korean})
            row.texts[column] = names->text(name, languageOf(column));
        if (row.texts[Chinese].isEmpty())
            row.texts[Chinese] = names->text(name, QStringLiteral("zh-Hant"));
    }
    return row;
}

void StopNamesModel::setStops(const QStringList& stops)
{
    QStringList names;
    for (const QString& stop : stops) {
        if (!stop.isEmpty() && !names.contains(stop))
            names << stop;
    }
    const QHash<QString, QString> readings = fileReadings();
    const auto list = StopNameList::parse(m_namesFile).list;
    std::vector<Row> rows;
    for (const QString& name : names) {
        const auto kept = std::find_if(m_rows.begin(), m_rows.end(),
                                       [&](const Row& row) { return row.name == name; });
        rows.push_back(kept != m_rows.end() ? *kept : rowFor(name, readings, list));
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

readingsfile::Result StopNamesModel::readingsBytes() const
{
    // Only names whose reading was changed: every other line keeps its bytes.
    const QHash<QString, QString> inFile = fileReadings();
    std::vector<std::pair<QString, QString>> changed;
    for (const Row& row : m_rows) {
        const QString reading = row.texts[Reading].trimmed();
        if (reading != inFile.value(written(row.name)))
            changed.emplace_back(row.name, reading);
    }
    if (changed.empty())
        return {m_readingsFile, {}};
    return readingsfile::withReadings(m_readingsFile, changed);
}

QByteArray StopNamesModel::namesBytes() const
{
    QHash<QString, const Row*> edited;
    for (const Row& row : m_rows)
        edited.insert(row.name, &row);
    const auto loaded = StopNameList::parse(m_namesFile);
    std::vector<StopNameList::Entry> entries;
    QSet<QString> written;
    const auto editedColumn = [](const QString& language) {
        for (int column : {English, Chinese, Korean}) {
            if (languageOf(column) == language)
                return column;
        }
        return -1;
    };
    if (loaded.list) {
        for (const StopNameList::Entry& entry : loaded.list->entries()) {
            const Row* row = edited.value(entry.name);
            const int column = editedColumn(entry.language);
            if (!row || column < 0) {
                entries.push_back(entry);
                continue;
            }
            written.insert(entry.name + QLatin1Char('\n') + entry.language);
            entries.push_back({entry.name, entry.language, row->texts[column].trimmed()});
        }
    }
    for (const Row& row : m_rows) {
        for (int column : {English, Chinese, Korean}) {
            // A name shown from zh-Hant and left as it was stays only there.
            if (column == Chinese && loaded.list &&
                loaded.list->text(row.name, languageOf(Chinese)).isEmpty() &&
                loaded.list->text(row.name, QStringLiteral("zh-Hant")) == row.texts[Chinese])
                continue;
            if (!written.contains(row.name + QLatin1Char('\n') + languageOf(column)))
                entries.push_back({row.name, languageOf(column), row.texts[column].trimmed()});
        }
    }
    auto fresh = StopNameList::parse("name,language,text\n").list;
    // Entries left empty are dropped by merge: a cleared name leaves the file.
    fresh->merge(entries);
    QByteArray bytes = fresh->bytes();
    // Lines the reader could not take are kept, at the end, as they were.
    if (loaded.list) {
        const QList<QByteArray> lines = m_namesFile.split('\n');
        for (const StopNameList::SkippedLine& skipped : loaded.skipped) {
            if (skipped.reason != StopNameList::Skip::NoHeader && skipped.line >= 1 &&
                skipped.line <= lines.size()) {
                bytes += lines[skipped.line - 1] + '\n';
            }
        }
    }
    if (fresh->entries().empty() && loaded.skipped.empty() && m_namesFile.isEmpty())
        return {};
    return bytes;
}

QString StopNamesModel::save()
{
    if (m_folder.isEmpty())
        return QStringLiteral("放送データのフォルダーが決まっていません");
    const readingsfile::Result changed = readingsBytes();
    const QString readingsPath = sound::ReadingDictionary::filePath(m_folder);
    if (!changed.ok())
        return QStringLiteral("%1 を保存できません：%2").arg(readingsPath, changed.error);
    const QByteArray& readings = changed.bytes;
    if (readings != m_readingsFile) {
        const SaveResult saved = saveAtomically(readingsPath, readings);
        if (!saved.ok())
            return QStringLiteral("%1 を保存できません：%2").arg(readingsPath, saved.description);
    }
    const QByteArray names = namesBytes();
    const QString namesPath = StopNameList::filePath(m_folder);
    if (!(names.isEmpty() && !QFileInfo::exists(namesPath))) {
        const SaveResult saved = saveAtomically(namesPath, names);
        if (!saved.ok())
            return QStringLiteral("%1 を保存できません：%2").arg(namesPath, saved.description);
    }
    m_readingsFile = readings;
    m_namesFile = names;
    m_undo.setClean();
    return QString();
}

int StopNamesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StopNamesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StopNamesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_rows[size_t(index.row())].texts[index.column()];
}

QVariant StopNamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t* const captions[] = {u"地名", u"読み", u"English", u"中文", u"한국어"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(captions[section])
                                                 : QString();
}

Qt::ItemFlags StopNamesModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.column() == Name ? base : base | Qt::ItemIsEditable;
}

// One cell's edit, found again by its stop name: rows follow the fare table.
class StopNamesModel::CellEdit final : public QUndoCommand {
public:
    CellEdit(StopNamesModel& model, QString name, int column, QString before, QString after)
        : QUndoCommand(QStringLiteral("%1の%2").arg(
              name, model.headerData(column, Qt::Horizontal).toString())),
          m_model(model), m_name(std::move(name)), m_column(column), m_before(std::move(before)),
          m_after(std::move(after))
    {
    }
    void redo() override { m_model.setCell(m_name, m_column, m_after); }
    void undo() override { m_model.setCell(m_name, m_column, m_before); }

private:
    StopNamesModel& m_model;
    const QString m_name;
    const int m_column;
    const QString m_before;
    const QString m_after;
};

bool StopNamesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == Name ||
        index.row() >= int(m_rows.size()))
        return false;
    QString text = value.toString();
    // One line per entry: a line end would start another.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (index.column() == Reading && !isKanaReading(text)) {
        Q_EMIT inputRejected(QStringLiteral("読みはひらがなかカタカナで入力してください"));
        return false;
    }
    const Row& row = m_rows[size_t(index.row())];
    if (row.texts[index.column()] == text)
        return true;
    m_undo.push(new CellEdit(*this, row.name, index.column(), row.texts[index.column()], text));
    return true;
}

void StopNamesModel::setCell(const QString& name, int column, const QString& text)
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].name != name)
            continue;
        m_rows[r].texts[column] = text;
        const QModelIndex cell = index(int(r), column);
        Q_EMIT dataChanged(cell, cell);
        return;
    }
}
