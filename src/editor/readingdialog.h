#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;

// 読みを登録: a written form and the reading it is to be spoken with, for the
// announcement folder's readings.csv.
class ReadingDialog final : public QDialog {
    Q_OBJECT

public:
    // A reading a source gave, and how it is told.
    struct Candidate {
        QString reading;
        QString label;
    };
    // With a button for each of `candidates`, which registers it at once.
    ReadingDialog(const QString& written, const QString& reading, QWidget* parent = nullptr,
                  const std::vector<Candidate>& candidates = {});

    QString written() const;
    QString reading() const;

private:
    QLineEdit* m_written;
    QLineEdit* m_reading;
};
