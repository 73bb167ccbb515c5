#pragma once

#include <fare/farelimits.h>
#include <fare/farerow.h>
#include <options/settingsfile.h>

#include <QString>
#include <QWidget>

#include <array>

class ChimeiCtl_C2;
class M_DegitEm;
class QComboBox;
class QLabel;

// The selected stop as the panel shows it: its name on the real stop-name
// dot display, with the "次は" prefix the chosen mode gives (never on the
// first stop), and its fares in a row of the real fare windows. Until
// applySettings is called it looks as the simulator does without a settings
// file: no prefix, as its option lists start with none selected.
class RoutePreview final : public QWidget {
    Q_OBJECT

public:
    explicit RoutePreview(QWidget* parent = nullptr);

    // `row` counted from 0; `problem` is shown beside the display when not
    // empty (a character the name cannot be saved with).
    void showStop(int row, const FareRow& stop, const QString& problem);
    void clear();
    // The digit windows' ZeroMode.
    void setZeroMode(qint16 mode);
    // The look the simulator's options give the stop-name display and the
    // fare windows: colours, faces, the prefix mode and each window's zero
    // rule, fill and shift.
    void applySettings(const SettingsRecords& settings);

    qint16 tsugiwaMode() const;
    ChimeiCtl_C2& chimei() { return *m_chimei; }
    M_DegitEm& fareWindow(int i) { return *m_fares[std::size_t(i - 1)]; }
    QString problemText() const;

private:
    void showName();

    QComboBox* m_prefix;
    ChimeiCtl_C2* m_chimei;
    std::array<M_DegitEm*, farelimits::fareWindows> m_fares{};
    QLabel* m_problem;
    int m_row = -1;
    QString m_name;
    bool m_shown = false;
};
