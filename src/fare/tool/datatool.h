#pragma once

#include <QStringList>
#include <QTextStream>

// The command-line fare-data tool: converts .hy3 files to CSV and back and
// checks a file. Reports go to `out`, problems to `err`.
class DataTool final {
public:
    enum ExitCode { Success = 0, BadData = 1, BadUsage = 2 };

    DataTool(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}

    // `arguments` without the program name.
    int run(const QStringList& arguments);

    static QString helpText();

private:
    int toCsv(const QString& input, const QString& output, bool cp932);
    int toHy3(const QString& input, const QString& output, bool cp932);
    int check(const QString& input, bool cp932);
    int fail(const QString& message);

    QTextStream& m_out;
    QTextStream& m_err;
};
