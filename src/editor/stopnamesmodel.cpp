/*
 * Keeps, for each stop name, the texts shown beside the texts the lists hold, and counts a cell as
 * edited while the two differ. Typing goes through setData, which checks the text and pushes a
 * CellEdit; the push runs redo, and setCell stores the text. When the lists signal a change,
 * followLists reads the base texts again and refreshes the cells not edited. save has edited build
 * changed copies of the files and hands them to the lists. Undo steps find their row by name, so
 * they still fit after the stops are reordered.
 */
#include <editor/stopnamesmodel.h>

#include <routefolder/kana.h>
#include <routefolder/routefolder.h>

#include <algorithm>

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

StopNamesModel::StopNamesModel(RouteFolder& lists, QObject* parent)
    : QAbstractTableModel(parent), m_lists(lists)
{
    // The lists are held by reference, so they must outlive the model.
    connect(&m_lists, &RouteFolder::changed, this, &StopNamesModel::followLists);
}

// A null pointer from the lists means the file cannot be used. Name belongs to neither file, so
// callers rule that column out first.
bool StopNamesModel::isReadable(int column) const
{
    return column == Reading ? m_lists.readings() != nullptr : m_lists.names() != nullptr;
}

// Fills base only and leaves texts to the caller. A missing entry or a null list gives an empty
// text, so whatever is typed there counts as an edit.
void StopNamesModel::readBase(Row& row) const
{
    row.base[Name] = row.name;
    const ReadingsFile::Entry* entry =
        m_lists.readings() ? m_lists.readings()->find(row.name) : nullptr;
    row.base[Reading] = entry ? entry->reading : QString();
    const NamesFile* names = m_lists.names();
    row.base[English] = names ? names->text(row.name, languageOf(English)) : QString();
    row.base[Chinese] = names ? names->chinese(row.name) : QString();
    row.base[Korean] = names ? names->text(row.name, languageOf(Korean)) : QString();
}

void StopNamesModel::followLists()
{
    for (Row& row : m_rows) {
        // readBase overwrites base, so whether a cell was edited has to be judged on a copy from
        // before. With "A" shown and "A" in the lists, a change to "B" shows "B"; a typed "C"
        // stays, and stops being an edit once the lists hold "C" too.
        const Row before = row;
        readBase(row);
        for (int column = 0; column < ColumnCount; ++column)
            if (!before.isEdited(column))
                row.texts[column] = row.base[column];
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
    // With no cell differing from the lists there is nothing to save, so the current undo position
    // becomes the clean one.
    if (!isModified())
        m_undo.setClean();
}

void StopNamesModel::setStops(const QStringList& stops)
{
    QStringList names;
    for (const QString& stop : stops) {
        // The first occurrence decides a name's place. setCell relies on names being unique, as it
        // stops at the first match.
        if (!stop.isEmpty() && !names.contains(stop))
            names << stop;
    }
    std::vector<Row> rows;
    for (const QString& name : names) {
        // A name that remains has its whole row copied, edits included, which is why the new rows
        // are built before m_rows is replaced. A name that is gone loses its edits; if it comes
        // back later, its row starts from the lists.
        const auto kept = std::find_if(m_rows.begin(), m_rows.end(),
                                       [&](const Row& row) { return row.name == name; });
        if (kept != m_rows.end()) {
            rows.push_back(*kept);
            continue;
        }
        Row row;
        row.name = name;
        readBase(row);
        std::copy(std::begin(row.base), std::end(row.base), std::begin(row.texts));
        rows.push_back(std::move(row));
    }
    beginResetModel();
    // The undo stack is left alone: steps for a name without a row do nothing, and work again when
    // the name returns.
    m_rows = std::move(rows);
    endResetModel();
}

void StopNamesModel::discardEdits()
{
    for (Row& row : m_rows) {
        readBase(row);
        std::copy(std::begin(row.base), std::end(row.base), std::begin(row.texts));
    }
    // The old steps would bring back the dropped texts, so they go as well.
    m_undo.clear();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

bool StopNamesModel::isModified() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row& row) {
        // Starts after Name, whose text and base are both the row's name and so never differ.
        for (int column = Reading; column < ColumnCount; ++column)
            if (row.isEdited(column))
                return true;
        return false;
    });
}

// Works on copies, so the lists stay as they are until save passes the result on. When error is
// set, the optionals may already hold a copy that did not take its edits, so error must be looked
// at first.
StopNamesModel::Edited StopNamesModel::edited() const
{
    Edited result;
    std::vector<std::pair<QString, QString>> readings;
    std::vector<NamesFile::Entry> names;
    for (const Row& row : m_rows) {
        if (row.isEdited(Reading))
            readings.emplace_back(row.name, row.texts[Reading].trimmed());
        for (int column : {English, Chinese, Korean}) {
            if (!row.isEdited(column))
                continue;
            // A Chinese name stays under the tag it was read from.
            QString language = languageOf(column);
            if (column == Chinese && m_lists.names())
                if (const QString found = m_lists.names()->chineseLanguage(row.name);
                    !found.isEmpty())
                    language = found;
            names.push_back({row.name, language, row.texts[column].trimmed()});
        }
    }
    // An unreadable file matters only if one of its cells was edited; otherwise the edits of the
    // other file can still be saved.
    if (!readings.empty()) {
        if (!m_lists.readings()) {
            result.error = QStringLiteral("%1。読めるようになるまで読みは保存しません。")
                               .arg(m_lists.readingsProblem());
            return result;
        }
        result.readings = *m_lists.readings();
        if (const QString error = result.readings->setReadings(readings); !error.isEmpty()) {
            result.error =
                QStringLiteral("%1 を保存できません：%2").arg(m_lists.readingsPath(), error);
            return result;
        }
    }
    if (!names.empty()) {
        if (!m_lists.names()) {
            result.error = QStringLiteral("%1。読めるようになるまで名前は保存しません。")
                               .arg(m_lists.namesProblem());
            return result;
        }
        result.names = *m_lists.names();
        if (const QString error = result.names->setTexts(names); !error.isEmpty()) {
            result.error =
                QStringLiteral("%1 を保存できません：%2").arg(m_lists.namesPath(), error);
            return result;
        }
    }
    return result;
}

// Having nothing edited counts as success and writes nothing. A failure at any step returns before
// the undo stack is marked clean, so the edits still show as unsaved there.
QString StopNamesModel::save()
{
    if (m_lists.folder().isEmpty())
        return QStringLiteral("放送データのフォルダーが決まっていません");
    const Edited changes = edited();
    if (!changes.error.isEmpty())
        return changes.error;
    // These point into changes, which has to live until the lists have saved. Null stands for a
    // file with no edits.
    const ReadingsFile* readings = changes.readings ? &*changes.readings : nullptr;
    const NamesFile* names = changes.names ? &*changes.names : nullptr;
    if (!readings && !names)
        return {};
    // The lists tell of the save, and the edited cells then match them.
    if (const QString error = m_lists.save(readings, names); !error.isEmpty())
        return error;
    m_undo.setClean();
    return {};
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
    // In the order of the Column enum, which indexes it; a new column needs its caption at the
    // same place.
    static const char16_t* const captions[] = {u"地名", u"読み", u"English", u"中文", u"한국어"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(captions[section])
                                                 : QString();
}

Qt::ItemFlags StopNamesModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // A file that could not be read takes nothing until it can be.
    return index.column() == Name || !isReadable(index.column()) ? base : base | Qt::ItemIsEditable;
}

// One cell's edit, found again by its stop name: rows follow the fare table.
class StopNamesModel::CellEdit final : public QUndoCommand {
public:
    // The base class is initialized before the members, so name is still whole for the step's
    // caption when m_name takes it over.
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
    // Tests the same conditions as flags, since setData can be called without asking flags first.
    if (!index.isValid() || role != Qt::EditRole || index.column() == Name ||
        index.row() >= int(m_rows.size()) || !isReadable(index.column()))
        return false;
    QString text = value.toString();
    // One line per entry: a line end would start another.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const Row& row = m_rows[size_t(index.row())];
    // A blank reading skips both checks, so a reading can be emptied.
    if (index.column() == Reading && !text.trimmed().isEmpty()) {
        // Only the test uses the normalized text, so half-width katakana passes as full-width; the
        // cell keeps what was typed.
        if (!kana::isReading(text.normalized(QString::NormalizationForm_KC).simplified())) {
            Q_EMIT inputRejected(QStringLiteral("読みはひらがなかカタカナで入力してください"
                                                "（「・」、空白、かっこ、長音記号も使えます）"));
            return false;
        }
        // The limit is on the key made from the stop name, not on the reading typed.
        if (ReadingsFile::key(row.name).size() > ReadingsFile::maximumWrittenLength) {
            Q_EMIT inputRejected(QStringLiteral("%1 文字を超える地名には読みを登録できません")
                                     .arg(ReadingsFile::maximumWrittenLength));
            return false;
        }
    }
    // Typing the same text again is accepted but leaves no undo step.
    if (row.texts[index.column()] == text)
        return true;
    // Pushing runs redo at once, and that is what changes the cell.
    m_undo.push(new CellEdit(*this, row.name, index.column(), row.texts[index.column()], text));
    return true;
}

// Does nothing when no row has the name, as when a step is undone after its stop left the route.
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
