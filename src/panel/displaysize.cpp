/*
 * Answers size questions by arithmetic alone; fits() and whyNot() both go through scaled(), so the
 * size named in a tip is the one that was tested.
 */
#include <panel/displaysize.h>

#include <cmath>

namespace displaysize {

QSize scaled(QSize own, int percent)
{
    // At 150 %, 639 × 247 gives 958.5 × 370.5, hence 959 × 371.
    const auto at = [percent](int v) { return int(std::lround(v * (percent / 100.0))); };
    return QSize(at(own.width()), at(own.height()));
}

bool fits(QSize own, int percent, QSize area)
{
    if (percent <= percents.front())
        return true;
    const QSize size = scaled(own, percent);
    return size.width() <= area.width() && size.height() <= area.height();
}

int largestFitting(QSize own, int wanted, QSize area)
{
    int best = percents.front();
    // Sizes rise, so the last hit is the largest.
    for (const int percent : percents) {
        if (percent <= wanted && fits(own, percent, area))
            best = percent;
    }
    return best;
}

QString whyNot(QSize own, int percent, QSize area)
{
    if (fits(own, percent, area))
        return QString();
    const QSize size = scaled(own, percent);
    return QStringLiteral(
               "この大きさでは %1 × %2 ピクセルになり、画面の使える範囲（%3 × %4）に収まりません")
        .arg(size.width())
        .arg(size.height())
        .arg(area.width())
        .arg(area.height());
}

} // namespace displaysize
