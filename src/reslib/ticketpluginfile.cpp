/*
 * Turns the bytes of a ticket plug-in file into a TicketPlugin, or into an error text with the
 * line it concerns. The first line names the encoding; the rest is decoded, cut into lines and
 * sorted into sections before a value is interpreted. The numbers of [info] are read first, then
 * notes and company names, and the layout last, because its boxes are checked against the picture
 * size and its items against what the plug-in prints. The first fault ends the reading, so a
 * caller gets a checked plug-in or none.
 */
#include <reslib/ticketpluginfile.h>

#include <reslib/cp932.h>
#include <reslib/strictutf8.h>
#include <reslib/ticketbarcode.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <array>

namespace {

using ReadResult = TicketPluginFile::ReadResult;

// Text limits count UTF-16 units, as QString::size() does, so a character outside the basic plane
// counts as two.
constexpr int maxNotesLength = 8192;
constexpr int maxCompanies = 16;
constexpr int maxCompanyLength = 40;
constexpr int maxTemplateLength = 40;

ReadResult failure(const QString& error, int line = 0)
{
    ReadResult result;
    result.error = error;
    result.line = line;
    return result;
}

// A value with its 1-based line, kept so that a fault found long after splitting can still point
// into the file.
struct Entry {
    QString value;
    int line = 0;
};

// One row of the table that drives readInfo: the key, the member it fills and the lowest and
// highest value allowed, both included.
struct InfoField {
    QLatin1String name;
    qint32 PlgInfo::*field;
    qint32 low;
    qint32 high;
};

// Each key is required, and the order here decides which fault is reported first. The upper limit
// of StopRangeHigh keeps it within the qint16 that barcodeShortfall casts it to.
const std::array<InfoField, 13> infoFields = {{
    {QLatin1String("PrevWidth"), &PlgInfo::PrevWidth, 32, 640},
    {QLatin1String("PrevHeight"), &PlgInfo::PrevHeight, 16, 480},
    {QLatin1String("CanDate"), &PlgInfo::CanDate, 0, 1},
    {QLatin1String("CanTime"), &PlgInfo::CanTime, 0, 1},
    {QLatin1String("CanRoute"), &PlgInfo::CanRoute, 0, 1},
    {QLatin1String("CanStopName"), &PlgInfo::CanStopName, 0, 1},
    {QLatin1String("CanBarcode"), &PlgInfo::CanBarcode, 0, 1},
    {QLatin1String("BarcodeCount"), &PlgInfo::BarcodeCount, 0, 2},
    {QLatin1String("MaxRoute"), &PlgInfo::MaxRoute, 1, 99999},
    {QLatin1String("BarcodeScheme"), &PlgInfo::BarcodeScheme, 0, 2},
    {QLatin1String("StopRangeLow"), &PlgInfo::StopRangeLow, 0, 9999},
    {QLatin1String("StopRangeHigh"), &PlgInfo::StopRangeHigh, 0, 9999},
    {QLatin1String("CorpSwitch"), &PlgInfo::CorpSwitch, 0, 1},
}};

// A plain decimal: an optional minus and at most nine digits, nothing else.
std::optional<qint32> parseNumber(QStringView text)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    // Refuses an empty text and a lone minus. Nine digits reach at most 999999999, below the
    // qint32 limit of 2147483647, so toInt() cannot overflow.
    if (text.size() == start || text.size() - start > 9)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        // Compared with the ASCII digits, so full-width digits, inner spaces and a plus sign fail,
        // though toInt() itself would take some of these.
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    return text.toInt();
}

std::optional<QString> decodeText(QByteArrayView content, bool isCp932)
{
    if (isCp932)
        return cp932::decode(content.toByteArray());
    return strictutf8::decode(content);
}

// Tab, LF and CR pass here; read() deals with the CRs once the text is in lines.
bool hasStrayControl(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            return true;
    }
    return false;
}

// None is the state before the first header, where only blank lines and ';' comments may stand.
enum class Section { None, Info, Notes, Companies, Layout };

// The match is exact in case but ignores blanks around the header. It is tried on each line, so a
// note or company name cannot consist of one of these four words.
std::optional<Section> sectionOf(const QString& line)
{
    const QString name = line.trimmed();
    if (name == QLatin1String("[info]"))
        return Section::Info;
    if (name == QLatin1String("[notes]"))
        return Section::Notes;
    if (name == QLatin1String("[companies]"))
        return Section::Companies;
    if (name == QLatin1String("[layout]"))
        return Section::Layout;
    return std::nullopt;
}

// The raw content of the file by section. Notes carry no line numbers, as their only check is on
// the total length.
struct Sections {
    QHash<QString, Entry> info;
    QHash<QString, Entry> layout;
    QStringList notes;
    QList<Entry> companies;
};

// Splits the text after the first line into its sections, refusing any line
// that belongs to none and any key given twice.
std::optional<ReadResult> splitSections(const QList<QStringView>& lines, Sections& out)
{
    Section current = Section::None;
    QList<Section> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        const QString line = lines[i].toString();
        // Headers are looked for before the section's own rules, since otherwise [notes], which
        // takes lines of every form, could never end.
        if (const std::optional<Section> next = sectionOf(line)) {
            if (seen.contains(*next))
                return failure(QStringLiteral("同じ節が二度あります"), lineNo);
            seen << *next;
            current = *next;
            continue;
        }
        // Notes are stored untrimmed, with blank lines and lines starting with ';' included.
        if (current == Section::Notes) {
            out.notes << line;
            continue;
        }
        const QString trimmed = line.trimmed();
        // This branch comes before the comment test, so in [companies] a line starting with ';' is
        // a company name.
        if (current == Section::Companies) {
            if (!trimmed.isEmpty())
                out.companies << Entry{trimmed, lineNo};
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (current == Section::None)
            return failure(QStringLiteral("節の外に行があります"), lineNo);
        const qsizetype equals = trimmed.indexOf(u'=');
        // Catches both a missing '=' (-1) and an empty key (0). The first '=' divides the line, so
        // "title=a=b" gives the value "a=b"; an empty value passes here and is judged by the
        // section's reader.
        if (equals <= 0)
            return failure(QStringLiteral("「項目=値」の形ではありません"), lineNo);
        const QString key = trimmed.left(equals).trimmed();
        QHash<QString, Entry>& entries = current == Section::Info ? out.info : out.layout;
        if (entries.contains(key))
            return failure(QStringLiteral("項目 %1 が二度あります").arg(key), lineNo);
        entries.insert(key, Entry{trimmed.mid(equals + 1).trimmed(), lineNo});
    }
    // Only [info] and [layout] are required; a file without notes or company names is complete.
    if (!seen.contains(Section::Info))
        return failure(QStringLiteral("[info] がありません"));
    if (!seen.contains(Section::Layout))
        return failure(QStringLiteral("[layout] がありません"));
    return std::nullopt;
}

// Takes its own copy of the entries and removes each one it recognises, so that whatever is left
// at the end is an unknown key.
std::optional<ReadResult> readInfo(QHash<QString, Entry> entries, PlgInfo& info)
{
    for (const InfoField& f : infoFields) {
        const auto it = entries.constFind(f.name);
        if (it == entries.cend())
            return failure(QStringLiteral("%1 がありません").arg(f.name));
        const std::optional<qint32> value = parseNumber(it->value);
        if (!value || *value < f.low || *value > f.high)
            return failure(
                QStringLiteral("%1 は %2 から %3 の数です").arg(f.name).arg(f.low).arg(f.high),
                it->line);
        info.*f.field = *value;
        // Must come after the last use of the iterator, which erasing makes invalid.
        entries.erase(it);
    }
    if (!entries.isEmpty()) {
        // QHash keeps no order, so with several unknown keys the one reported is not necessarily
        // the first in the file.
        const Entry& stray = *entries.cbegin();
        return failure(QStringLiteral("不明な項目 %1").arg(entries.cbegin().key()), stray.line);
    }
    const bool barcodes = info.CanBarcode == 1;
    // All three must agree: with CanBarcode 0 both others are 0, with CanBarcode 1 both are at
    // least 1. CanBarcode 1 with BarcodeCount 0 is refused, which also keeps barcodeShortfall from
    // dividing by zero.
    if (barcodes != (info.BarcodeCount >= 1) || barcodes != (info.BarcodeScheme >= 1))
        return failure(QStringLiteral("BarcodeCount と BarcodeScheme が CanBarcode に合いません"));
    if (info.StopRangeLow > info.StopRangeHigh)
        return failure(QStringLiteral("StopRangeLow が StopRangeHigh を超えています"));
    // Not a key of the file: the reader itself records the format version here.
    info.PlgReserved = TicketPluginFile::formatVersion;
    return std::nullopt;
}

// Adds left and width instead of using right(), which is one less. In a picture 320 wide, a box at
// 300 with width 20 ends at 320 and just fits. Coordinates of nine digits at most keep the sums
// within int.
bool insidePicture(const QRect& box, const PlgInfo& info)
{
    return box.left() >= 0 && box.top() >= 0 && box.width() >= 1 && box.height() >= 1 &&
           box.left() + box.width() <= info.PrevWidth &&
           box.top() + box.height() <= info.PrevHeight;
}

// Reads the first four parts as left, top, width and height. The caller must have made sure there
// are four, as they are indexed unchecked.
std::optional<QRect> parseBox(const QStringList& parts, const PlgInfo& info)
{
    std::array<qint32, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        const std::optional<qint32> n = parseNumber(parts[qsizetype(i)].trimmed());
        if (!n)
            return std::nullopt;
        v[i] = *n;
    }
    const QRect box(v[0], v[1], v[2], v[3]);
    if (!insidePicture(box, info))
        return std::nullopt;
    return box;
}

// "L,T,W,H,S,A[,text]"; the text runs to the end of the line, commas and all.
std::optional<TicketText> parseText(const QString& value, const PlgInfo& info,
                                    const QString& defaultText, bool needsValue)
{
    // For "10,20,100,24,16,CB,A,B" this gives eight parts: the box, size 16, centred and bold, and
    // a text that is joined again as "A,B".
    const QStringList parts = value.split(u',');
    if (parts.size() < 6)
        return std::nullopt;
    TicketText text;
    const std::optional<QRect> box = parseBox(parts, info);
    const std::optional<qint32> size = parseNumber(parts[4].trimmed());
    if (!box || !size || *size < 6 || *size > 200)
        return std::nullopt;
    text.box = *box;
    text.pixelSize = *size;
    const QString align = parts[5].trimmed();
    // One alignment letter, optionally followed by B for bold; small letters are refused.
    if (align.isEmpty() || align.size() > 2 || (align.size() == 2 && align[1] != u'B'))
        return std::nullopt;
    if (align[0] == u'L')
        text.align = Qt::AlignLeft;
    else if (align[0] == u'C')
        text.align = Qt::AlignHCenter;
    else if (align[0] == u'R')
        text.align = Qt::AlignRight;
    else
        return std::nullopt;
    text.bold = align.size() == 2;
    text.text = defaultText;
    if (parts.size() > 6) {
        // Joining with commas restores those the split took out of the text. A comma after the
        // alignment with nothing behind it is an error, not a request for the default.
        text.text = parts.mid(6).join(u',').trimmed();
        if (text.text.isEmpty() || text.text.size() > maxTemplateLength)
            return std::nullopt;
    }
    // The default "{}" passes; a text given in the file must contain the placeholder, or the value
    // would never be printed.
    if (needsValue && !text.text.contains(QLatin1String("{}")))
        return std::nullopt;
    return text;
}

// Every bar code, at its widest route and stop, must fit its share of the box
// with its quiet zones at one pixel a module. Returns the pixels the widest
// code needs when it does not fit, else 0.
int barcodeShortfall(const QRect& box, const PlgInfo& info)
{
    // With two codes in a box 200 wide, each gets (200 - 8) / 2 = 96 pixels; an odd pixel is
    // dropped.
    const int share =
        (box.width() - TicketLayout::barcodeGap * (info.BarcodeCount - 1)) / info.BarcodeCount;
    const QStringList widest =
        ticketbarcode::codes(info, info.MaxRoute, qint16(info.StopRangeHigh));
    int needed = 0;
    for (const QString& code : widest) {
        const int modules = ticketbarcode::moduleCount(ticketbarcode::itfWidths(code));
        // A symbol of 63 modules, for example, needs 63 + 2 * 10 = 83 pixels, and the largest such
        // need is reported.
        if (ticketbarcode::moduleWidth(share, modules) < 1)
            needed = std::max(needed, modules + 2 * ticketbarcode::quietModules);
    }
    return needed;
}

// Works on its own copy of the entries as readInfo does. What `info` and the company list say is
// printed must have a place, and what is not printed must have none; only the frame is optional.
std::optional<ReadResult> readLayout(QHash<QString, Entry> entries, const PlgInfo& info,
                                     bool hasCompanies, TicketLayout& layout)
{
    const auto take = [&entries](const QString& key) -> std::optional<Entry> {
        const auto it = entries.constFind(key);
        if (it == entries.cend())
            return std::nullopt;
        // Copied out first, because erasing ends the life of the element.
        Entry e = *it;
        entries.erase(it);
        return e;
    };
    const auto bad = [](const QString& key, const Entry& e) {
        return failure(QStringLiteral("%1 の配置が不正です").arg(key), e.line);
    };

    if (const std::optional<Entry> frame = take(QStringLiteral("frame"))) {
        if (frame->value != QLatin1String("0") && frame->value != QLatin1String("1"))
            return bad(QStringLiteral("frame"), *frame);
        layout.frame = frame->value == QLatin1String("1");
    }

    // Ties a key to whether it is printed and to where its parsed text goes.
    struct TextItem {
        QString key;
        bool printed;
        std::optional<TicketText>* slot;
    };
    // TicketLayout holds these two as plain values, so they are parsed into optionals first and
    // copied over after the loop.
    std::optional<TicketText> title;
    std::optional<TicketText> number;
    // The company name depends on the list being filled, not on CorpSwitch, so a single fixed
    // company needs a place too.
    const QList<TextItem> items = {
        {QStringLiteral("title"), true, &title},
        {QStringLiteral("number"), true, &number},
        {QStringLiteral("company"), hasCompanies, &layout.company},
        {QStringLiteral("date"), info.CanDate == 1, &layout.date},
        {QStringLiteral("time"), info.CanTime == 1, &layout.time},
        {QStringLiteral("route"), info.CanRoute == 1, &layout.route},
        {QStringLiteral("stop"), info.CanStopName == 1, &layout.stop},
    };
    for (const TextItem& item : items) {
        const std::optional<Entry> e = take(item.key);
        if (!e) {
            if (item.printed)
                return failure(QStringLiteral("%1 の配置がありません").arg(item.key));
            continue;
        }
        if (!item.printed)
            return failure(QStringLiteral("印字しない %1 は配置できません").arg(item.key), e->line);
        // The title is the one text with wording of its own as default and no need for "{}".
        const bool isTitle = item.slot == &title;
        *item.slot = parseText(e->value, info,
                               isTitle ? QStringLiteral("整理券") : QStringLiteral("{}"), !isTitle);
        if (!*item.slot)
            return bad(item.key, *e);
    }
    // Both are filled by now, as they are marked printed and the loop returns when such an item is
    // missing or malformed.
    layout.title = *title;
    layout.number = *number;
    // The ticket number is bold whether or not its entry has the B.
    layout.number.bold = true;

    const std::optional<Entry> barcode = take(QStringLiteral("barcode"));
    if (barcode && info.CanBarcode != 1)
        return failure(QStringLiteral("印字しない barcode は配置できません"), barcode->line);
    if (!barcode && info.CanBarcode == 1)
        return failure(QStringLiteral("barcode の配置がありません"));
    if (barcode) {
        const QStringList parts = barcode->value.split(u',');
        // A barcode box has exactly four parts; size and alignment do not apply to it.
        const std::optional<QRect> box =
            parts.size() == 4 ? parseBox(parts, info) : std::optional<QRect>();
        if (!box)
            return bad(QStringLiteral("barcode"), *barcode);
        // Reached only with CanBarcode 1, for which readInfo has ensured a BarcodeCount of at
        // least 1.
        if (const int needed = barcodeShortfall(*box, info))
            return failure(QStringLiteral("barcode の枠が狭すぎます: バーコード 1 本に両側の余白"
                                          "を含めて %1 ピクセル要ります")
                               .arg(needed),
                           barcode->line);
        layout.barcode = *box;
    }

    // Each known key has been taken out above, so a remaining one is unknown.
    if (!entries.isEmpty())
        return failure(QStringLiteral("不明な項目 %1").arg(entries.cbegin().key()),
                       entries.cbegin()->line);
    return std::nullopt;
}

} // namespace

TicketPluginFile::ReadResult TicketPluginFile::read(QByteArrayView data)
{
    if (data.size() > maxBytes)
        return failure(QStringLiteral("ファイルが大きすぎます"));
    static constexpr QByteArrayView bom("\xEF\xBB\xBF");
    const bool hasBom = data.startsWith(bom);
    const QByteArrayView content = hasBom ? data.sliced(bom.size()) : data;
    const qsizetype firstEnd = content.indexOf('\n');
    // Compared as bytes before decoding, since this line is what names the encoding. Without a
    // line break the whole content is taken as the first line.
    QByteArrayView magic = firstEnd < 0 ? content : content.first(firstEnd);
    if (magic.endsWith('\r'))
        magic.chop(1);
    const bool isUtf8 = magic == QByteArrayView("MINATO-4SP 1 UTF-8");
    // A byte order mark marks UTF-8, so together with the CP932 line it is a contradiction and
    // refused.
    const bool isCp932 = !hasBom && magic == QByteArrayView("MINATO-4SP 1 CP932");
    if (!isUtf8 && !isCp932)
        return failure(QStringLiteral("整理券プラグインの識別行がありません"), 1);

    const std::optional<QString> text = decodeText(content, isCp932);
    if (!text)
        return failure(QStringLiteral("文字コードが不正です"));
    if (hasStrayControl(*text))
        return failure(QStringLiteral("制御文字が含まれています"));
    // The lines are views into `text`, which must stay alive and unchanged while they are used.
    QList<QStringView> lines = QStringView(*text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Takes off one CR, so CRLF and LF endings both work, even mixed; a line ending in two CRs
        // still fails the next test.
        if (lines[i].endsWith(u'\r'))
            lines[i].chop(1);
        if (lines[i].contains(u'\r'))
            return failure(QStringLiteral("行の途中に CR があります"), int(i + 1));
    }

    Sections sections;
    if (const std::optional<ReadResult> error = splitSections(lines, sections))
        return *error;

    TicketPlugin plugin;
    if (const std::optional<ReadResult> error = readInfo(sections.info, plugin.info))
        return *error;

    QStringList& notes = sections.notes;
    // Blank lines at either end are dropped before the length is measured; those between
    // paragraphs stay and count.
    while (!notes.isEmpty() && notes.first().trimmed().isEmpty())
        notes.removeFirst();
    while (!notes.isEmpty() && notes.last().trimmed().isEmpty())
        notes.removeLast();
    plugin.notes = notes.join(u'\n');
    if (plugin.notes.size() > maxNotesLength)
        return failure(QStringLiteral("特記事項が長すぎます"));

    // Index maxCompanies is the seventeenth name, the first one too many, so the error points at
    // its line.
    if (sections.companies.size() > maxCompanies)
        return failure(QStringLiteral("社名が多すぎます"), sections.companies[maxCompanies].line);
    for (const Entry& company : sections.companies) {
        if (company.value.size() > maxCompanyLength)
            return failure(QStringLiteral("社名が長すぎます"), company.line);
        plugin.companies << company.value;
    }
    if (plugin.info.CorpSwitch == 1 && plugin.companies.isEmpty())
        return failure(QStringLiteral("CorpSwitch 1 には社名が要ります"));

    // Comes last because it needs the finished `info` and the company list.
    if (const std::optional<ReadResult> error =
            readLayout(sections.layout, plugin.info, !plugin.companies.isEmpty(), plugin.layout))
        return *error;

    ReadResult result;
    result.plugin = std::move(plugin);
    return result;
}

// A symbolic link to a regular file is accepted, as isFile() follows links.
TicketPluginFile::ReadResult TicketPluginFile::readFile(const QString& path)
{
    // Only a regular file: a device or a pipe could feed bytes without end or
    // keep the read waiting.
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("ファイルがありません"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("ファイルを開けません"));
    // The one byte beyond the limit lets read() tell a file that is too large from one of exactly
    // maxBytes, without loading the rest.
    return read(file.read(maxBytes + 1));
}
