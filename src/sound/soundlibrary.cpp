/*
 * Opens C libraries at run time and hands out tables of their functions, with one process-wide
 * LoadedOnce for each library. sdl(), sndFile() and the like go to functions(), whose first call
 * loads the file and resolves the table; later calls reuse that outcome, success or failure. The
 * queries by SoundLibrary reach the same objects through withLibrary() and load nothing. The once
 * flag covers the table, while a mutex covers the name, the error and the used mark.
 */
#include <sound/soundlibrary.h>

#include <sound/libraryfunctions.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <link.h>

#include <cstdlib>

#include <mutex>
#include <optional>
#include <type_traits>

namespace sound {
namespace {

// One library's table, loaded at the first functions() call.
template <class Functions> class LoadedOnce final {
public:
    explicit LoadedOnce(const char* soname) : m_fileName(QString::fromLatin1(soname)) {}
    Q_DISABLE_COPY_MOVE(LoadedOnce)

    const Functions* functions()
    {
        // Threads that arrive during a load wait here, and call_once makes the finished table
        // visible to them, so reading m_functions needs no lock. load() returns normally on
        // failure too, so a failed library is not tried again.
        std::call_once(m_once, [this] { load(); });
        return m_functions ? &*m_functions : nullptr;
    }

    QString fileName() const
    {
        const std::lock_guard guard(m_lock);
        return m_fileName;
    }

    QString error() const
    {
        const std::lock_guard guard(m_lock);
        return m_error;
    }

    bool setFileName(const QString& fileName)
    {
        const std::lock_guard guard(m_lock);
        // load() sets m_isUsed and copies the name under this same lock, so a rename either comes
        // before the load and counts, or is refused.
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
            // The lock is held only for the copy, so fileName() and error() can answer while the
            // library is still loading.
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
            // A missing function does not end the walk, and error keeps only the first: with two
            // missing, the message names the earlier one.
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
        // The table is published only when complete, so a caller with a non-null table need not
        // check the pointers resolved here.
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

// Never destroyed: sounds may still be closed while statics are torn down.
LoadedOnce<SdlFunctions>& sdlLibrary()
{
    static auto* const library = new LoadedOnce<SdlFunctions>("libSDL2-2.0.so.0");
    return *library;
}

LoadedOnce<SndFileFunctions>& sndFileLibrary()
{
    static auto* const library = new LoadedOnce<SndFileFunctions>("libsndfile.so.1");
    return *library;
}

LoadedOnce<FluidSynthFunctions>& fluidSynthLibrary()
{
    static auto* const library = new LoadedOnce<FluidSynthFunctions>("libfluidsynth.so.3");
    return *library;
}

LoadedOnce<EspeakFunctions>& espeakLibrary()
{
    static auto* const library = new LoadedOnce<EspeakFunctions>("libespeak-ng.so.1");
    return *library;
}

LoadedOnce<MeCabFunctions>& meCabLibrary()
{
    static auto* const library = new LoadedOnce<MeCabFunctions>("libmecab.so.2");
    return *library;
}

// Calls `use` with the LoadedOnce of `library`.
template <class Use> auto withLibrary(SoundLibrary library, Use&& use)
{
    // Each branch passes a different LoadedOnce type, so the callable must be generic and return
    // the same type for all of them.
    switch (library) {
    case SoundLibrary::Sdl:
        return use(sdlLibrary());
    case SoundLibrary::SndFile:
        return use(sndFileLibrary());
    case SoundLibrary::FluidSynth:
        return use(fluidSynthLibrary());
    case SoundLibrary::EspeakNg:
        return use(espeakLibrary());
    case SoundLibrary::MeCab:
        break;
    }
    return use(meCabLibrary());
}

} // namespace

QString libraryFileName(SoundLibrary library)
{
    return withLibrary(library, [](const auto& loaded) { return loaded.fileName(); });
}

QString libraryError(SoundLibrary library)
{
    return withLibrary(library, [](const auto& loaded) { return loaded.error(); });
}

QString foundLibraryPath(SoundLibrary library)
{
    const QString name = libraryFileName(library);
    if (name.contains(QLatin1Char('/')))
        return QFileInfo(name).isFile() ? name : QString();
    // An unset variable gives an empty list. Empty parts are dropped, so /a::/b gives /a and /b.
    QStringList folders = QString::fromLocal8Bit(std::getenv("LD_LIBRARY_PATH"))
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The C library's own file, not where free() resolves: a sanitizer
    // build answers that from the program itself.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            // The walk goes on while this returns 0 and ends at 1. The lambda captures nothing, as
            // a C callback must, so the list comes in through found; /usr/lib64/libc.so.6 adds
            // /usr/lib64.
            const QString name = QString::fromLocal8Bit(info->dlpi_name);
            if (!name.endsWith(QStringLiteral("/libc.so.6")))
                return 0;
            static_cast<QStringList*>(found)->append(QFileInfo(name).absolutePath());
            return 1;
        },
        &folders);
    folders << QStringLiteral("/usr/local/lib") << QStringLiteral("/usr/lib")
            << QStringLiteral("/lib");
    for (const QString& folder : std::as_const(folders)) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool setLibraryFileName(SoundLibrary library, const QString& fileName)
{
    return withLibrary(library, [&](auto& loaded) { return loaded.setFileName(fileName); });
}

// Null when the library or one of its functions is missing. Otherwise the table stays valid until
// the process ends, since its LoadedOnce is never deleted.
const SdlFunctions* sdl()
{
    return sdlLibrary().functions();
}

const SndFileFunctions* sndFile()
{
    return sndFileLibrary().functions();
}

const FluidSynthFunctions* fluidSynth()
{
    return fluidSynthLibrary().functions();
}

const EspeakFunctions* espeak()
{
    return espeakLibrary().functions();
}

const MeCabFunctions* meCab()
{
    return meCabLibrary().functions();
}

} // namespace sound
