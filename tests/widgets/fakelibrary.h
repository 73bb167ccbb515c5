#pragma once

#include <reslib/textbytes.h>

#include <QByteArray>
#include <QList>

#include <memory>

#include <support/quietlibrary.h>

// A resource library whose digit dialog answers with programmed values and
// records how it was called; the byte helpers are the real ones, counted.
class FakeLibrary final : public QuietLibrary {
public:
    struct Dlg100Call {
        QWidget* owner;
        qint16 keta, zeroMode, shift, fillZero;
    };

    qint32 result = 1;
    qint16 answerZeroMode = 0, answerShift = 0, answerFillZero = 0;
    QList<Dlg100Call> dlg100Calls;
    int midBCalls = 0;

    qint32 Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                       qint16& fillZero) override
    {
        dlg100Calls.append({owner, keta, zeroMode, shift, fillZero});
        zeroMode = answerZeroMode;
        shift = answerShift;
        fillZero = answerFillZero;
        return result;
    }
    qint32 LenB_ASCII(const QByteArray& text) override { return textbytes::lenB(text); }
    QByteArray MidB_ASCII(const QByteArray& text, qint32 start, qint32 length) override
    {
        ++midBCalls;
        return textbytes::midB(text, start, length);
    }
};

// Installs a FakeLibrary for the scope and puts the previous library back.
class ScopedFakeLibrary {
public:
    ScopedFakeLibrary()
    {
        auto fake = std::make_unique<FakeLibrary>();
        m_fake = fake.get();
        m_previous = reslib::install(std::move(fake));
    }
    ~ScopedFakeLibrary() { reslib::install(std::move(m_previous)); }
    ScopedFakeLibrary(const ScopedFakeLibrary&) = delete;
    ScopedFakeLibrary& operator=(const ScopedFakeLibrary&) = delete;

    FakeLibrary* operator->() const { return m_fake; }

private:
    FakeLibrary* m_fake = nullptr;
    std::unique_ptr<ResourceLibrary> m_previous;
};
