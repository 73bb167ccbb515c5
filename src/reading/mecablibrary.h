#pragma once

#include <reslib/runtimelibrary.h>

#include <QString>

#include <mecab.h>

namespace reading {

// libmecab.so.2, which gives the announcements' readings: opened at its first
// use, never linked (reslib::RuntimeLibrary).
#define MINATO_MECAB_FUNCTIONS(X)                                                                  \
    X(mecab_new2)                                                                                  \
    X(mecab_destroy)                                                                               \
    X(mecab_dictionary_info)                                                                       \
    X(mecab_sparse_tonode2)

MINATO_FUNCTION_TABLE(MeCabFunctions, MINATO_MECAB_FUNCTIONS)
#undef MINATO_MECAB_FUNCTIONS

// nullptr, after a warning naming the file, when MeCab or one of its
// functions is missing.
const MeCabFunctions* meCab();
// The file MeCab is opened from: its soname, unless a test changed it.
QString meCabFileName();
// Why MeCab could not be used, naming its file; empty while it has not been
// tried or when it loaded with every function.
QString meCabError();
// Where the dynamic loader would find MeCab, without opening it; empty when
// it is not there.
QString foundMeCabPath();
// Opens MeCab from `fileName` instead, so that tests can make it missing.
// Only before its first use: false, changing nothing, afterwards.
bool setMeCabFileName(const QString& fileName);

} // namespace reading
