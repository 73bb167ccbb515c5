/*
 * Shows one stop the way the panel does, with its name, prefix and fares. showStop stores the stop
 * and fills the fare windows; the name goes to the display through showName, which the prefix list
 * and applySettings also reach, so a new mode or look is applied to the stop last shown. m_shown
 * guards that path: it is false until the first showStop and again after clear. The constructor
 * applies the first-start settings last, because they touch the windows it has just made.
 */
#include <editor/routepreview.h>

#include <fare/farelimits.h>
#include <options/optionrecords.h>

#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RoutePreview::RoutePreview(QWidget* parent)
    : QWidget(parent), m_prefix(new QComboBox(this)), m_chimei(new ChimeiCtl_C2(this)),
      m_problem(new QLabel(this))
{
    auto* prefixLabel = new QLabel(QStringLiteral("「次は」の表示(&N)："), this);
    prefixLabel->setBuddy(m_prefix);
    m_prefix->addItems({QStringLiteral("「次は」表示なし"),
                        QStringLiteral("「次は」を表示（「は」が小さい）"),
                        QStringLiteral("「次は」を表示（同じ大きさ）")});
    // Picking a prefix sends the current name again in the new mode. With no stop shown, showName
    // returns at once.
    connect(m_prefix, &QComboBox::currentIndexChanged, this, [this] { showName(); });

    m_chimei->setFixedSize(432, 56);
    m_chimei->setAccessibleName(QStringLiteral("停名表示"));

    auto* fares = new QGridLayout;
    fares->setHorizontalSpacing(4);
    // Fares count from 1, the array and the grid from 0: fare 1 is m_fares[0] in grid column 0.
    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        auto* caption = new QLabel(QString::number(i), this);
        caption->setAlignment(Qt::AlignCenter);
        auto* window = new M_DegitEm(this);
        window->setKeta(3);
        window->setFixedSize(48, 26);
        // The windows only display here, so neither the keyboard focus nor the mouse may reach
        // them.
        window->setFocusPolicy(Qt::NoFocus);
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->setAccessibleName(QStringLiteral("運賃%1").arg(i));
        window->ResetDegit(false);
        fares->addWidget(caption, 0, i - 1);
        fares->addWidget(window, 1, i - 1);
        m_fares[std::size_t(i - 1)] = window;
    }

    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_problem->setPalette(red);
    m_problem->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(prefixLabel);
    top->addWidget(m_prefix);
    top->addStretch();
    auto* name = new QHBoxLayout;
    name->addWidget(m_chimei);
    name->addWidget(m_problem, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(name);
    layout->addLayout(fares);
    layout->addStretch();

    // Until the simulator's settings are read, the look of its first start.
    SettingsRecords firstStart;
    firstStart.optionInfo = optionrecords::fresh(QDate::currentDate());
    applySettings(firstStart);
}

// The order of the list is the numbering of the modes: entries 0, 1 and 2 are passed to the
// display as they are, so the entries cannot be reordered alone.
qint16 RoutePreview::tsugiwaMode() const
{
    return qint16(m_prefix->currentIndex());
}

QString RoutePreview::problemText() const
{
    return m_problem->text();
}

void RoutePreview::showStop(int row, const FareRow& stop, const QString& problem)
{
    // Fares and problem text are set on each call, ahead of the early return below, because they
    // can change while the name stays.
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        m_fares[std::size_t(i - 1)]->setValue(DigitValue(int(stop.col(i))));
    m_problem->setText(problem);
    // A new SetChimei restarts the scroll, so only a changed name is sent.
    if (m_shown && row == m_row && stop.Chimei == m_name)
        return;
    // Also reached when only the row differs: a name that moves from row 1 to row 0 loses its
    // prefix.
    m_row = row;
    m_name = stop.Chimei;
    m_shown = true;
    showName();
}

void RoutePreview::clear()
{
    // With this false, the next showStop sends its name even if it equals the last one, and a
    // change of prefix leaves the display empty.
    m_shown = false;
    m_row = -1;
    m_name.clear();
    m_chimei->SetChimei(QString());
    for (M_DegitEm* window : m_fares)
        window->ResetDegit(false);
    m_problem->clear();
}

void RoutePreview::setZeroMode(qint16 mode)
{
    for (M_DegitEm* window : m_fares)
        window->setZeroMode(mode);
}

void RoutePreview::applySettings(const SettingsRecords& settings)
{
    const OptChimei& options = settings.optionInfo.chimei;
    m_chimei->setBackColor(options.BackColor);
    m_chimei->setForeColor(options.ForeColor);
    m_chimei->setFontMode(options.FontMode);
    m_chimei->setFontBold(options.FontBold != 0);
    m_chimei->setTsugiwaColor(options.TsugiwaColor);
    m_chimei->setTsugiwaFontMode(options.TsugiwaFontMode);
    m_chimei->setTsugiwaBold(options.TsugiwaBold != 0);
    const OptDegit& colours = settings.optionInfo.degit;
    // Colours are common to the windows; zero rule, fill and shift come from each window's own
    // entry.
    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        const DegitInfoEntry& entry = settings.DegitInfo[std::size_t(i - 1)];
        M_DegitEm& window = *m_fares[std::size_t(i - 1)];
        window.setBackColor(colours.BackColor);
        window.setBaseForeColor(colours.BaseForeColor);
        window.setDegitForeColor(colours.DegitForeColor);
        window.setZeroMode(entry.ZeroMode);
        window.setFillZero(entry.FillZero);
        window.setShift(entry.Shift);
    }
    // The setter of the display turns modes it does not know into 0.
    const qint16 mode =
        options.TsugiwaMode >= 0 && options.TsugiwaMode <= 2 ? options.TsugiwaMode : 0;
    // setCurrentIndex signals only a changed index, and that signal calls showName. With the index
    // unchanged showName is called directly, so the name is sent again in either case.
    if (mode != m_prefix->currentIndex())
        m_prefix->setCurrentIndex(mode);
    else
        showName();
}

void RoutePreview::showName()
{
    if (!m_shown)
        return;
    // The first stop is shown without the prefix, as the panel does.
    m_chimei->setTsugiwaMode(m_row == 0 ? 0 : tsugiwaMode());
    // Sent after the mode, so that the name arrives with its prefix already decided.
    m_chimei->SetChimei(m_name);
}
