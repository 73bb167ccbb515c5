#include <reading/mecablibrary.h>

namespace reading {
namespace {

// Never destroyed: a reader may still be in use while statics are torn down.
reslib::RuntimeLibrary<MeCabFunctions>& meCabLibrary()
{
    static auto* const library = new reslib::RuntimeLibrary<MeCabFunctions>("libmecab.so.2");
    return *library;
}

} // namespace

const MeCabFunctions* meCab()
{
    return meCabLibrary().functions();
}

QString meCabFileName()
{
    return meCabLibrary().fileName();
}

QString meCabError()
{
    return meCabLibrary().error();
}

QString foundMeCabPath()
{
    return reslib::foundLibraryPath(meCabFileName());
}

bool setMeCabFileName(const QString& fileName)
{
    return meCabLibrary().setFileName(fileName);
}

} // namespace reading
