#include <editor/runtab.h>
#include <routefolder/routefilenames.h>

#include <editor/routedocument.h>
#include <editor/tooltip.h>
#include <reslib/safesave.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

RunTab::RunTab(RouteDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_model(this)
{
    m_view = new QTableView(this);
    m_view->setModel(&m_model);
    m_view->setAccessibleName(QStringLiteral("時刻の表"));
    if (auto* corner = m_view->findChild<QAbstractButton*>()) {
        corner->setAccessibleName(QStringLiteral("すべて選択"));
        corner->setToolTip(
            QStringLiteral("表のすべてのセルを選びます（%1）。")
                .arg(QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText)));
    }
    m_trip = new QLineEdit(this);
    m_trip->setPlaceholderText(QStringLiteral("便の名前（例 平日0640）"));
    m_trip->setAccessibleName(QStringLiteral("足す便の名前"));
    const auto button = [this](const QString& caption, const QString& tip) {
        auto* made = new QPushButton(caption, this);
        made->setToolTip(editortips::withKey(caption, tip));
        return made;
    };
    auto* add = button(QStringLiteral("便を足す(&A)"),
                       QStringLiteral("左の名前で便を足し、その着・発の列を作ります。"));
    auto* remove = button(QStringLiteral("選んだ便を消す"),
                          QStringLiteral("選んだセルの便を、着・発の列ごと消します。"));
    auto* save = button(QStringLiteral("時刻を保存(&T)"),
                        QStringLiteral("停留所の位置と便の時刻を Nrun.csv に保存します。"));
    m_where = new QLabel(this);
    m_where->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_trip);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    layout->addWidget(m_where);

    connect(add, &QPushButton::clicked, this, [this] {
        if (m_model.addTrip(m_trip->text()))
            m_trip->clear();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int column = m_view->currentIndex().column() - RunTimesModel::firstTripColumn;
        if (column >= 0)
            m_model.removeTrip(column / 2);
    });
    connect(save, &QPushButton::clicked, this, &RunTab::save);
    connect(&m_model, &RunTimesModel::inputRejected, this, &RunTab::status);
    connect(&m_document, &RouteDocument::routeChanged, this, [this] {
        if (path() != m_loadedPath)
            reload();
    });
    // Rows follow the fare table's stops.
    const auto follow = [this] { m_model.setStops(m_document.fares().stopNames()); };
    FareModel& fares = m_document.fares();
    connect(&fares, &QAbstractItemModel::dataChanged, this, follow);
    connect(&fares, &QAbstractItemModel::modelReset, this, follow);
    connect(&fares, &QAbstractItemModel::rowsInserted, this, follow);
    connect(&fares, &QAbstractItemModel::rowsRemoved, this, follow);
    reload();
}

QString RunTab::path() const
{
    if (!m_document.hasRoute())
        return {};
    const QFileInfo fare(m_document.farePath());
    return fare.dir().filePath(routefilenames::runName(fare.completeBaseName()));
}

void RunTab::reload()
{
    m_loadedPath = path();
    RunData data;
    if (!m_loadedPath.isEmpty() && QFileInfo::exists(m_loadedPath)) {
        RunData::ReadResult read = RunData::readFile(m_loadedPath);
        if (read.data)
            data = std::move(*read.data);
        else
            Q_EMIT status(QStringLiteral("%1 が読めません：%2").arg(m_loadedPath, read.error));
    }
    m_model.setRunData(std::move(data), false);
    m_model.setStops(m_document.fares().stopNames());
    m_where->setText(
        m_loadedPath.isEmpty()
            ? QStringLiteral("系統を開くと、その停留所の位置と便の時刻を編集できます。")
            : QDir::toNativeSeparators(m_loadedPath));
}

void RunTab::take(const RunData& data)
{
    m_loadedPath = path();
    m_model.setRunData(data, true);
    m_model.setStops(m_document.fares().stopNames());
}

bool RunTab::save()
{
    const QString file = path();
    if (file.isEmpty() || !m_model.isModified())
        return true;
    const SaveResult saved = saveAtomically(file, m_model.data().write());
    if (!saved.ok()) {
        QMessageBox::warning(
            this, QStringLiteral("ミナトボード エディター"),
            QStringLiteral("%1 を保存できません：%2").arg(file, saved.description));
        return false;
    }
    m_model.setModified(false);
    m_loadedPath = file;
    Q_EMIT status(QStringLiteral("%1 を保存しました").arg(file));
    return true;
}
