#pragma once

#include <transit/feederror.h>

#include <QIODevice>
#include <QString>

#include <memory>

struct zip;

// The files of a feed, from a folder or a zip archive, each opened as a
// device that reads it as it goes: an archive's file is inflated piece by
// piece, never held whole. In an archive the files may sit in one folder
// inside it (the folder that holds stops.txt).
class FeedArchive final {
public:
    // Opens `path`; on failure `error()` says why and every file is missing.
    explicit FeedArchive(const QString& path);
    ~FeedArchive();
    Q_DISABLE_COPY_MOVE(FeedArchive)

    const FeedError& error() const { return m_error; }
    bool isOpen() const { return m_error.ok(); }

    // Whether the feed has something of that name, a file or not.
    bool has(const QString& name) const;
    // None for a regular file; MissingFile, or NotRegularFile for a FIFO, a
    // device, a folder or a dangling link, which are never opened.
    FeedError check(const QString& name) const;
    // The size of the file (inflated, in an archive); -1 when not a regular file.
    qint64 size(const QString& name) const;
    // An open device reading the file, or null with `error` set.
    std::unique_ptr<QIODevice> open(const QString& name, FeedError& error) const;

private:
    qint64 zipIndex(const QString& name) const;

    QString m_path;
    QString m_folder;    // a folder feed: its path
    QString m_zipPrefix; // an archive feed: the folder inside it, with "/"
    struct ZipCloser {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, ZipCloser> m_zip;
    FeedError m_error;
};
