/*
 * Builds the text of a ticket plug-in as a list of lines, which a test takes from one of two
 * ready-made sets, edits by key and turns into bytes for the reader. The edits change the object
 * in place and return it, so they can be chained. They share one search with lineOf(), and it ends
 * the program when the key is absent. Line numbers follow the list as it stands, so ask for them
 * after the edits.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A ticket plug-in file built line by line, so that each test can spoil just
// the line it is about.
class TicketPluginFixture {
public:
    // Prints everything: two bar codes, three companies.
    static TicketPluginFixture full()
    {
        TicketPluginFixture f;
        // The blank lines, the note that begins with a bracket, the padded company name and the
        // space that ends the time line are part of the input, so keep them when tidying. The
        // barcode line is number 38 here; a line added above it moves that.
        f.m_lines = {
            QStringLiteral("MINATO-4SP 1 UTF-8"),
            QStringLiteral("; test machine"),
            QStringLiteral("[info]"),
            QStringLiteral("PrevWidth=200"),
            QStringLiteral("PrevHeight=100"),
            QStringLiteral("CanDate=1"),
            QStringLiteral("CanTime=1"),
            QStringLiteral("CanRoute=1"),
            QStringLiteral("CanStopName=1"),
            QStringLiteral("CanBarcode=1"),
            QStringLiteral("BarcodeCount=2"),
            QStringLiteral("MaxRoute=999"),
            QStringLiteral("BarcodeScheme=2"),
            QStringLiteral("StopRangeLow=1"),
            QStringLiteral("StopRangeHigh=99"),
            QStringLiteral("CorpSwitch=1"),
            QStringLiteral("[notes]"),
            QString(),
            QStringLiteral("一行目の注意"),
            QStringLiteral("[注意] も本文のうち"),
            QString(),
            QStringLiteral("三行目"),
            QString(),
            QStringLiteral("[companies]"),
            QStringLiteral("みなと交通"),
            QString(),
            QStringLiteral("  みなと市営バス  "),
            QStringLiteral("岬観光バス"),
            QStringLiteral("[layout]"),
            QStringLiteral("frame=0"),
            QStringLiteral("company=4,2,120,14,12,L"),
            QStringLiteral("route=130,2,66,14,12,R,{}系統"),
            QStringLiteral("title=4,18,80,24,20,LB"),
            QStringLiteral("number=120,18,76,50,48,R"),
            QStringLiteral("date=4,44,100,12,10,L"),
            QStringLiteral("time=4,56,100,12,10,C, {} 発行 "),
            QStringLiteral("stop=4,70,192,12,11,L"),
            QStringLiteral("barcode=4,84,192,14"),
        };
        return f;
    }

    // Prints only the title and the number.
    static TicketPluginFixture minimal()
    {
        TicketPluginFixture f;
        // This set has no [notes] or [companies] line, so an edit that names either one ends the
        // program.
        f.m_lines = {
            QStringLiteral("MINATO-4SP 1 UTF-8"),
            QStringLiteral("[info]"),
            QStringLiteral("PrevWidth=120"),
            QStringLiteral("PrevHeight=60"),
            QStringLiteral("CanDate=0"),
            QStringLiteral("CanTime=0"),
            QStringLiteral("CanRoute=0"),
            QStringLiteral("CanStopName=0"),
            QStringLiteral("CanBarcode=0"),
            QStringLiteral("BarcodeCount=0"),
            QStringLiteral("MaxRoute=50"),
            QStringLiteral("BarcodeScheme=0"),
            QStringLiteral("StopRangeLow=3"),
            QStringLiteral("StopRangeHigh=40"),
            QStringLiteral("CorpSwitch=0"),
            QStringLiteral("[layout]"),
            QStringLiteral("title=2,2,60,20,16,C,整理券番号"),
            QStringLiteral("number=64,2,54,40,32,RB"),
        };
        return f;
    }

    // Replaces the line of `key` ("key=..."), or the line that is exactly
    // `key` (a section name or the first line), with `line`.
    TicketPluginFixture& replace(const QString& key, const QString& line)
    {
        // Once the new text no longer starts with the key, a later lookup of that key fails.
        m_lines[indexOf(key)] = line;
        return *this;
    }

    TicketPluginFixture& remove(const QString& key)
    {
        m_lines.removeAt(indexOf(key));
        return *this;
    }

    // Puts `line` right after the line of `key`.
    TicketPluginFixture& insertAfter(const QString& key, const QString& line)
    {
        // The new line may repeat a key; lookups then still find the earlier one.
        m_lines.insert(indexOf(key) + 1, line);
        return *this;
    }

    // In both ready-made sets the end lies inside [layout]; use insertAfter() to reach another
    // section.
    TicketPluginFixture& append(const QString& line)
    {
        m_lines << line;
        return *this;
    }

    // 1-based line of `key`.
    int lineOf(const QString& key) const { return int(indexOf(key)) + 1; }

    QString text(const QString& newline = QStringLiteral("\n")) const
    {
        // join() puts endings between lines only, so the last line gets its own here.
        return m_lines.join(newline) + newline;
    }

    QByteArray bytes() const { return text().toUtf8(); }

private:
    // The first match wins. Case counts and the key must start the line, so "route" finds
    // "route=130,..." and passes over "MaxRoute=999".
    qsizetype indexOf(const QString& key) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i] == key || m_lines[i].startsWith(key + u'='))
                return i;
        }
        // qFatal() does not return, so a mistyped key cannot yield an index.
        qFatal("fixture has no line %s", qPrintable(key));
    }

    QStringList m_lines;
};
