#include <reslib/resourcelibrary.h>

#include <QtGlobal>

#include <utility>

namespace {

std::unique_ptr<ResourceLibrary>& instance()
{
    static std::unique_ptr<ResourceLibrary> library;
    return library;
}

} // namespace

namespace reslib {

ResourceLibrary& library()
{
    auto& lib = instance();
    // Which library serves depends on the program (the desktop one needs
    // widgets, this floor has none), so each program installs its own first.
    if (!lib)
        qFatal("reslib::library(): no resource library is installed");
    return *lib;
}

std::unique_ptr<ResourceLibrary> install(std::unique_ptr<ResourceLibrary> library)
{
    return std::exchange(instance(), std::move(library));
}

} // namespace reslib
