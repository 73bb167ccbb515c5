#include <app/programsettings.h>

#include <QLatin1String>
#include <QWidget>

#include <span>

namespace {

// One entry of a group: its key, what is written for the record's value, and
// what an entry read from the file does to the record.
template <typename Record> struct Field {
    QLatin1String key;
    QVariant (*written)(const Record&);
    void (*read)(Record&, const QVariant&);
};

// A whole number, or the record's value left as it is.
void readNumber(int& target, const QVariant& entry)
{
    bool ok = false;
    const int value = entry.toInt(&ok);
    if (ok)
        target = value;
}

// 0 for false, any other whole number for true, or the flag left as it is.
void readFlag(bool& target, const QVariant& entry)
{
    int value = target ? 1 : 0;
    readNumber(value, entry);
    target = value != 0;
}

template <typename Record>
void readGroup(const ProgramIni& ini, const QString& group, std::span<const Field<Record>> fields,
               Record& record)
{
    for (const Field<Record>& field : fields) {
        const QVariant entry = ini.value(group, field.key, QVariant());
        if (entry.isValid())
            field.read(record, entry);
    }
}

template <typename Record>
SaveResult writeGroup(ProgramIni& ini, const QString& group, std::span<const Field<Record>> fields,
                      const Record& record)
{
    QList<std::pair<QString, QVariant>> entries;
    for (const Field<Record>& field : fields)
        entries.append({field.key, field.written(record)});
    return ini.setValues(group, entries);
}

const QString displayGroup = QStringLiteral("display");
const Field<int> displayFields[] = {
    {QLatin1String("Size"), [](const int& size) { return QVariant(size); },
     [](int& size, const QVariant& entry) { size = entry.toInt(); }},
};

using sound::VoiceSettings;
const QString voiceGroup = QStringLiteral("voice");
const Field<VoiceSettings> voiceFields[] = {
    {QLatin1String("Rate"), [](const VoiceSettings& v) { return QVariant(v.rate); },
     [](VoiceSettings& v, const QVariant& entry) { readNumber(v.rate, entry); }},
    {QLatin1String("Pitch"), [](const VoiceSettings& v) { return QVariant(v.pitch); },
     [](VoiceSettings& v, const QVariant& entry) { readNumber(v.pitch, entry); }},
    {QLatin1String("Volume"), [](const VoiceSettings& v) { return QVariant(v.volume); },
     [](VoiceSettings& v, const QVariant& entry) { readNumber(v.volume, entry); }},
};

using lcd::LcdSettings;
using lcd::LcdTheme;
// The geometry's four numbers are read one by one, each keeping the others.
// One beyond Qt's largest widget size is no place or size of a window, and
// is left out like a word: within it a place plus a size never overflows,
// so the window can still be brought back onto a screen.
void readEdge(LcdSettings& s, const QVariant& entry, void (QRect::*set)(int),
              int (QRect::*get)() const)
{
    int value = (s.geometry.*get)();
    readNumber(value, entry);
    if (value >= -QWIDGETSIZE_MAX && value <= QWIDGETSIZE_MAX)
        (s.geometry.*set)(value);
}
const QString lcdGroup = QStringLiteral("lcd");
const Field<LcdSettings> lcdFields[] = {
    {QLatin1String("Left"), [](const LcdSettings& s) { return QVariant(s.geometry.left()); },
     [](LcdSettings& s, const QVariant& e) { readEdge(s, e, &QRect::moveLeft, &QRect::left); }},
    {QLatin1String("Top"), [](const LcdSettings& s) { return QVariant(s.geometry.top()); },
     [](LcdSettings& s, const QVariant& e) { readEdge(s, e, &QRect::moveTop, &QRect::top); }},
    {QLatin1String("Width"), [](const LcdSettings& s) { return QVariant(s.geometry.width()); },
     [](LcdSettings& s, const QVariant& e) { readEdge(s, e, &QRect::setWidth, &QRect::width); }},
    {QLatin1String("Height"), [](const LcdSettings& s) { return QVariant(s.geometry.height()); },
     [](LcdSettings& s, const QVariant& e) { readEdge(s, e, &QRect::setHeight, &QRect::height); }},
    {QLatin1String("Shown"), [](const LcdSettings& s) { return QVariant(s.isShown ? 1 : 0); },
     [](LcdSettings& s, const QVariant& entry) { readFlag(s.isShown, entry); }},
    // Anything but "black" is the white theme.
    {QLatin1String("Theme"),
     [](const LcdSettings& s) {
         return QVariant(s.theme == LcdTheme::Black ? QStringLiteral("black")
                                                    : QStringLiteral("white"));
     },
     [](LcdSettings& s, const QVariant& entry) {
         s.theme = entry.toString() == QLatin1String("black") ? LcdTheme::Black : LcdTheme::White;
     }},
    {QLatin1String("PageSeconds"), [](const LcdSettings& s) { return QVariant(s.pageSeconds); },
     [](LcdSettings& s, const QVariant& entry) { readNumber(s.pageSeconds, entry); }},
    {QLatin1String("TurnSeconds"), [](const LcdSettings& s) { return QVariant(s.turnSeconds); },
     [](LcdSettings& s, const QVariant& entry) { readNumber(s.turnSeconds, entry); }},
    {QLatin1String("ChildFares"),
     [](const LcdSettings& s) { return QVariant(s.showsChildFares ? 1 : 0); },
     [](LcdSettings& s, const QVariant& entry) { readFlag(s.showsChildFares, entry); }},
    {QLatin1String("StopTimes"),
     [](const LcdSettings& s) { return QVariant(s.showsStopTimes ? 1 : 0); },
     [](LcdSettings& s, const QVariant& entry) { readFlag(s.showsStopTimes, entry); }},
    // RRGGBB, as a picture program shows a colour.
    {QLatin1String("KeyColour"),
     [](const LcdSettings& s) {
         return QVariant(QStringLiteral("%1").arg(s.keyColour, 6, 16, QLatin1Char('0')));
     },
     [](LcdSettings& s, const QVariant& entry) {
         bool ok = false;
         const uint colour = entry.toString().toUInt(&ok, 16);
         if (ok)
             s.keyColour = colour;
     }},
};

const QString runGroup = QStringLiteral("run");
const Field<RequestSettings> runFields[] = {
    // A sound file of the user's; empty for the program's own chime.
    {QLatin1String("RequestChime"), [](const RequestSettings& r) { return QVariant(r.chime); },
     [](RequestSettings& r, const QVariant& entry) { r.chime = entry.toString(); }},
    {QLatin1String("RequestSpoken"),
     [](const RequestSettings& r) { return QVariant(r.isSpoken ? 1 : 0); },
     [](RequestSettings& r, const QVariant& entry) { readFlag(r.isSpoken, entry); }},
};

} // namespace

ProgramSettings ProgramSettings::read(const ProgramIni& ini)
{
    ProgramSettings settings;
    readGroup<int>(ini, displayGroup, displayFields, settings.displaySize);
    readGroup<VoiceSettings>(ini, voiceGroup, voiceFields, settings.voice);
    readGroup<LcdSettings>(ini, lcdGroup, lcdFields, settings.lcd);
    readGroup<RequestSettings>(ini, runGroup, runFields, settings.request);
    return settings;
}

SaveResult ProgramSettings::writeDisplaySize(ProgramIni& ini, int percent)
{
    return writeGroup<int>(ini, displayGroup, displayFields, percent);
}

SaveResult ProgramSettings::writeVoice(ProgramIni& ini, const VoiceSettings& voice)
{
    return writeGroup<VoiceSettings>(ini, voiceGroup, voiceFields, voice);
}

SaveResult ProgramSettings::writeLcd(ProgramIni& ini, const LcdSettings& lcd)
{
    return writeGroup<LcdSettings>(ini, lcdGroup, lcdFields, lcd);
}

SaveResult ProgramSettings::writeRequest(ProgramIni& ini, const RequestSettings& request)
{
    return writeGroup<RequestSettings>(ini, runGroup, runFields, request);
}
