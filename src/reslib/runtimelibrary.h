#pragma once

#include <QLibrary>
#include <QString>

#include <mutex>
#include <optional>
#include <type_traits>

namespace reslib {

// Where the dynamic loader would find the library file `name`, without
// opening it; empty when it is not there. A name with a slash is taken as it
// is; a bare name is looked for in the folders of LD_LIBRARY_PATH, then in the
// folder the C library was loaded from and in /usr/local/lib, /usr/lib and
// /lib. So the program can tell at start whether a feature will work without
// paying for the library until the feature is used.
QString foundLibraryPath(const QString& name);

// A C library opened by its versioned soname the first time something needs
// it, never linked, so that starting the program loads none of them nor the
// libraries they bring along. `Functions` is a table of function pointers
// made with MINATO_FUNCTION_TABLE. The table is loaded at its first use from
// any thread (two threads asking at once both wait for the one load) and kept
// until the process ends; the library is never unloaded. functions() returns
// nullptr when the library or any of the functions is missing, after a
// warning naming the library, and so from then on: the feature that needed
// it fails as it does when its files are missing.
template <class Functions> class RuntimeLibrary final {
public:
    explicit RuntimeLibrary(const char* soname) : m_fileName(QString::fromLatin1(soname)) {}
    Q_DISABLE_COPY_MOVE(RuntimeLibrary)

    const Functions* functions()
    {
        std::call_once(m_once, [this] { load(); });
        return m_functions ? &*m_functions : nullptr;
    }

    // The file the library is opened from: its soname, unless a test changed it.
    QString fileName() const
    {
        const std::lock_guard guard(m_lock);
        return m_fileName;
    }

    // Why the library could not be used, naming its file; empty while it has
    // not been tried or when it loaded with every function.
    QString error() const
    {
        const std::lock_guard guard(m_lock);
        return m_error;
    }

    // Opens the library from `fileName` instead, so that tests can make it
    // missing. Only before its first use: false, changing nothing, afterwards.
    bool setFileName(const QString& fileName)
    {
        const std::lock_guard guard(m_lock);
        if (m_isUsed)
            return false;
        m_fileName = fileName;
        return true;
    }

private:
    void load()
    {
        QString fileName;
        {
            const std::lock_guard guard(m_lock);
            m_isUsed = true;
            fileName = m_fileName;
        }
        // Kept loaded to the end: nothing is torn down while the process
        // exits, and leak checkers still see the library's symbols.
        QLibrary library(fileName);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        QString error;
        Functions functions;
        if (library.load()) {
            functions.resolve([&](const char* name, auto& pointer) {
                pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
                    library.resolve(name));
                if (!pointer && error.isEmpty())
                    error = QStringLiteral("%1: no function %2")
                                .arg(fileName, QString::fromLatin1(name));
            });
        } else {
            error = library.errorString();
        }
        if (error.isEmpty()) {
            m_functions = functions;
            return;
        }
        qWarning("%s", qUtf8Printable(error));
        const std::lock_guard guard(m_lock);
        m_error = error;
    }

    std::once_flag m_once;
    std::optional<Functions> m_functions; // written once, inside m_once

    mutable std::mutex m_lock; // guards the three below
    QString m_fileName;
    QString m_error;
    bool m_isUsed = false;
};

} // namespace reslib

#define MINATO_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
#define MINATO_FUNCTION_VISIT(name) visit(#name, name);
// A table of the functions LIST names, each typed from the library's own
// header and named after the function, and resolve(visit), which hands each
// member with its name to visit.
#define MINATO_FUNCTION_TABLE(Table, LIST)                                                         \
    struct Table {                                                                                 \
        LIST(MINATO_FUNCTION_MEMBER)                                                               \
        template <class Visit> void resolve(Visit&& visit) { LIST(MINATO_FUNCTION_VISIT) }         \
    };
