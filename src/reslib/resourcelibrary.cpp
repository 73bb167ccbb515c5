#include <reslib/resourcelibrary.h>

#include <reslib/desktopresourcelibrary.h>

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
    if (!lib)
        lib = std::make_unique<DesktopResourceLibrary>();
    return *lib;
}

std::unique_ptr<ResourceLibrary> install(std::unique_ptr<ResourceLibrary> library)
{
    return std::exchange(instance(), std::move(library));
}

} // namespace reslib
